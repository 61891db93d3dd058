/*
 * Turns a UI object into the screen point at which it can be pressed, or nothing. PressPoint first
 * checks state, then averages the projected corners and tests the result against screen and rect.
 * PressPointOf applies it to live objects of one name until one yields a point.
 */
#include "game/pilot/press_point.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_display.h"

using engine::Vector2;

std::optional<Vector2> PressPoint(const engine::GameObject& object) {
  if (!object.activeInHierarchy()) return std::nullopt;
  // An object without a Selectable passes; only one that reports itself not interactable is
  // refused.
  if (auto* selectable = object.GetComponent<engine::Selectable>(); selectable && !selectable->IsInteractable())
    return std::nullopt;
  auto* rect = object.GetComponent<engine::RectTransform>();
  auto* canvas = object.GetComponentInParent<engine::Canvas>();
  if (!rect || !canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
  const engine::UICamera* camera = canvas->EventCamera();
  Vector2 sum;
  for (const engine::Vector3& corner : rect->GetWorldCorners())
    sum = sum + engine::RectTransformUtility::WorldToScreenPoint(camera, corner);
  Vector2 centre = sum * 0.25f;
  const Vector2 screen = engine::UIDisplay::Size();
  // The upper bounds are exclusive: on a screen 1920 wide, x = 1919.5 passes and x = 1920 does
  // not.
  if (centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y)
    return std::nullopt;
  if (!engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, centre, camera)) return std::nullopt;
  return centre;
}

std::optional<Vector2> PressPointOf(const std::string& name) {
  std::optional<Vector2> found;
  engine::ForEachGameObject([&](engine::GameObject* go) {
    // A hidden namesake leaves `found` empty, so the search goes on to the next one.
    if (!found && go->IsAlive() && go->name == name) found = PressPoint(*go);
  });
  return found;
}
