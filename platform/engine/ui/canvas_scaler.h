// CanvasScaler: picks the scale of a screen-space canvas — a constant scale, or one that
// keeps a reference resolution's layout on any screen by matching width, height or a
// blend of the two (on a log scale, so halving and doubling weigh the same).
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

class CanvasScaler final : public Behaviour {
 public:
  ENGINE_COMPONENT(CanvasScaler)

  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  /// How the scale is chosen (usually ConstantPixelSize).
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  /// The scale in ConstantPixelSize mode (usually 1).
  float scaleFactor = 1;
  /// Screen size the layout was made for (usually 800x600).
  Vector2 referenceResolution{800, 600};
  /// 0 matches the width, 1 the height, between blends (usually 0).
  float matchWidthOrHeight = 0;

  /// The scale for a screen of `screenSize` pixels.
  [[nodiscard]] float ComputeScaleFactor(Vector2 screenSize) const;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
