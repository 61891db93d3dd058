/*
 * Resolves what a UI element belongs to, how it is coloured and whether a point hits it; canvas
 * and rect are looked up on each call, so reparenting shows at once.
 */
#include "platform/engine/ui/graphic.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

Canvas* Graphic::canvas() const {
  // A disabled Canvas is passed over, so its graphics belong to the next enabled one further up.
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::FinalColor() const {
  Color c = color * tintColor;
  // Groups scale alpha only: 0.8 under an effective group alpha of 0.5 gives 0.4.
  c.a *= CanvasGroup::EffectiveAlpha(gameObject());
  return c;
}

bool Graphic::Raycast(Vector2 localPoint) const {
  RectTransform* rt = rectTransform();
  return rt && rt->rect().Contains(localPoint);
}

void Graphic::VisitFields(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
