// RectTransformUtility: screen points to and from UI element space. With a null camera
// the element is taken to be on a screen-space canvas (world units are screen pixels).
#pragma once
#include "platform/engine/core/math.h"

namespace engine {

class RectTransform;
class UICamera;

class RectTransformUtility {
 public:
  /// The point on the element's plane under `screenPoint`, in world space; false when the ray misses the plane.
  [[nodiscard]] static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                               const UICamera* camera, Vector3& worldPoint);
  /// The same point in the element's local space (origin at its pivot).
  [[nodiscard]] static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                               const UICamera* camera, Vector2& localPoint);
  /// True when `screenPoint` falls inside the element's rect.
  [[nodiscard]] static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                         const UICamera* camera);
  /// Screen pixels of a world point (itself, for a null camera).
  [[nodiscard]] static Vector2 WorldToScreenPoint(const UICamera* camera, Vector3 worldPoint);
};

}  // namespace engine
