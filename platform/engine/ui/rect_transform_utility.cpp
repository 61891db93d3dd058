/*
 * Maps a screen point onto an element by casting a ray at its plane, then converting the hit to
 * local space and testing it against the rect. Each of the three screen-point methods builds on
 * the one before it, so a missed plane makes them all return false with the output point left
 * unwritten. The layout is applied first, since the plane comes from the element's Transform.
 */
#include "platform/engine/ui/rect_transform_utility.h"

#include <cmath>

#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_camera.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const UICamera* camera, Vector3& worldPoint) {
  rect.ApplyLayout();
  UIRay ray;
  if (camera) {
    ray = camera->ScreenPointToRay(screenPoint);
  } else {
    // World units equal screen pixels here, so the ray runs straight along z from far in front of
    // the canvas.
    ray.origin = {screenPoint.x, screenPoint.y, -1.0e5f};
    ray.direction = {0, 0, 1};
  }
  Transform* t = rect.transform();
  Vector3 normal = t->forward();
  float facing = Vector3::Dot(ray.direction, normal);
  // A ray almost parallel to the plane has no usable hit, and the division below would blow up.
  if (std::fabs(facing) < 1e-6f) return false;
  // For an unrotated element at z 0 and the ray above, this is 100000 / 1, which lands on z 0.
  float distance = Vector3::Dot(t->position() - ray.origin, normal) / facing;
  // A negative distance means that the plane lies behind the ray's origin.
  if (distance < 0) return false;
  worldPoint = ray.GetPoint(distance);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const UICamera* camera, Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  Vector3 local = rect.transform()->InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const UICamera* camera) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const UICamera* camera, Vector3 worldPoint) {
  if (!camera) return {worldPoint.x, worldPoint.y};
  Vector3 s = camera->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

}  // namespace engine
