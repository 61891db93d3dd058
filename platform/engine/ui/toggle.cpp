/*
 * Flips an on/off state and keeps its graphic and its group in step with it. Clicks, submits and
 * set_isOn all end in Set, which settles the final state with the group, then updates the graphic,
 * then raises the event. group_ is the chosen group, while registeredIn_ is the one whose member
 * list holds this toggle; disabling clears the second and keeps the first, so enabling can join
 * again.
 */
#include "platform/engine/ui/toggle.h"

#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/toggle_group.h"

namespace engine {

void Toggle::ShowGraphic() {
  if (graphic && graphic->enabled() != isOn_) graphic->set_enabled(isOn_);
}

void Toggle::Set(bool value, bool sendCallback) {
  bool before = isOn_;
  // Stored before the group is asked, so AnyTogglesOn sees the new value. Switching off the only
  // lit toggle: isOn_ becomes false, none is on, isOn_ returns to true, and no event follows
  // because it equals before.
  isOn_ = value;
  if (group_ && group_->isActiveAndEnabled() && isActiveAndEnabled()) {
    // The last toggle on in a group that may not be all off stays on.
    if (isOn_ || (!group_->AnyTogglesOn() && !group_->allowSwitchOff)) {
      isOn_ = true;
      group_->NotifyToggleOn(this, sendCallback);
    }
  }
  ShowGraphic();
  if (sendCallback && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::InternalToggle() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  set_isOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::set_group(ToggleGroup* group) {
  if (registeredIn_) registeredIn_->UnregisterToggle(this);
  registeredIn_ = nullptr;
  group_ = group;
  if (group_ && isActiveAndEnabled()) {
    group_->RegisterToggle(this);
    registeredIn_ = group_;
    if (isOn_) group_->NotifyToggleOn(this);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // VisitFields fills group_ without registering, so a toggle loaded from data joins its group
  // here.
  if (group_ && !registeredIn_) {
    group_->RegisterToggle(this);
    registeredIn_ = group_;
  }
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (registeredIn_) registeredIn_->UnregisterToggle(this);
  registeredIn_ = nullptr;
  Selectable::OnDisable();
}

void Toggle::OnDestroy() {
  if (registeredIn_) registeredIn_->UnregisterToggle(this);
  registeredIn_ = nullptr;
}

void Toggle::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.Field("isOn", isOn_);
  v.Field("graphic", graphic);
  v.Field("group", group_);
  v.Field("onValueChanged", onValueChanged.persistent);
}

}  // namespace engine
