// FPSHud: a frames-per-second label, refreshed every updateInterval seconds with the mean
// of time scale / frame time over the frames since the last refresh. Frames that take no
// game time (paused) are left out of the mean instead of dividing by zero.
// Depends on: engine Text on the same object.
#pragma once
#include "platform/engine/core/component.h"

namespace engine {
class Text;
}

class FPSHud : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(FPSHud)

  /// Seconds between refreshes of the label (usually 0.5).
  float updateInterval = 0.5f;
  /// Sum of time scale / frame time since the last refresh.
  float accum = 0;
  /// Frames counted since the last refresh.
  int frames = 0;
  /// Seconds until the next refresh.
  float timeleft = 0;
  /// The label on the same object, taken on the first frame.
  engine::Text* txtFPS = nullptr;

  /// "{0:F2} FPS" of `fps`.
  [[nodiscard]] static std::string FormatFps(float fps);

  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
};
