/*
 * Routes left clicks and submits through Press(), which raises onClick only while the button is
 * active, enabled and interactable.
 */
#include "platform/engine/ui/button.h"

namespace engine {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

void Button::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.Field("onClick", onClick.persistent);
}

}  // namespace engine
