// GazeProgressCrosshair: the shipped reticle. A ring of segments that grows a little while
// it is over a clickable element and fills segment by segment, like a clock hand, while a
// timed click is coming (the element has a GazeInteraction); a click or leaving the element
// empties it again.
#pragma once
#include <vector>

#include "framework/input/gaze_crosshair.h"
#include "platform/engine/core/math.h"

namespace engine {
class Image;
}

namespace Veyra {

class GazeProgressCrosshair : public GazeCrosshair {
 public:
  ENGINE_COMPONENT(GazeProgressCrosshair)

  /// The ring's segments, in fill order (scene data).
  std::vector<engine::Image*> segments;
  /// The ring object that grows over a clickable element (scene data; optional).
  engine::Transform* ring = nullptr;
  /// Colour of an empty segment (usually white, slightly translucent).
  engine::Color idleColor{1, 1, 1, 0.9f};
  /// Colour of a filled segment (usually amber).
  engine::Color fillColor{1, 0.78f, 0.24f, 1};
  /// Ring scale over a clickable element (usually 1.5).
  float dilatedScale = 1.5f;

  /// Segments shown filled now.
  [[nodiscard]] int FilledSegments() const { return filled_; }

  void OnGazeEnter(engine::GameObject* target) override;
  void OnGazeExit(engine::GameObject* target) override;
  void OnGazeSelect(engine::GameObject* target) override;
  void OnGazeUpdate(engine::GameObject* target, float percentage) override;

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Fill(int count);
  void Dilate(bool dilated);
  int filled_ = 0;
};

}  // namespace Veyra
