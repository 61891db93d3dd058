// UICamera: what the UI asks of a camera — a ray through a screen point and the screen
// point of a world point. World-space canvases are hit through their event camera's ray.
// The media module's Camera is adapted to this (CameraUIAdapter) so the UI model does not
// depend on how cameras are built; tests use a small camera of their own.
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

/// A half line: origin and (unit) direction, in world space.
struct UIRay {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class UICamera {
 public:
  virtual ~UICamera() = default;
  /// The ray from the camera through `screenPoint` (pixels, origin bottom-left).
  [[nodiscard]] virtual UIRay ScreenPointToRay(Vector2 screenPoint) const = 0;
  /// Screen pixels (x, y) and distance along the view (z) of a world point.
  [[nodiscard]] virtual Vector3 WorldToScreenPoint(Vector3 worldPoint) const = 0;
  /// True when the camera takes pointer events for UI on `layer` (usually every layer).
  [[nodiscard]] virtual bool TakesEventsOn(int /*layer*/) const { return true; }
};

}  // namespace engine
