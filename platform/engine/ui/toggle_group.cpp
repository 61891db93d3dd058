/*
 * Holds member toggles in joining order and switches the others off when one turns on. Toggle::Set
 * calls NotifyToggleOn, which writes the other members' state directly, while SetAllTogglesOff
 * goes through Set and so comes back to this group. Start repairs what loaded data may have left,
 * since isOn is read straight into the field.
 */
#include "platform/engine/ui/toggle_group.h"

#include <algorithm>

#include "platform/engine/ui/toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (toggle && std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), toggle), toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // Iterates over a copy, because a listener may register or unregister toggles and that would
  // invalidate iterators into toggles_.
  std::vector<Toggle*> members = toggles_;
  for (Toggle* t : members) {
    if (t == toggle || !t->isOn_) continue;
    bool before = t->isOn_;
    t->isOn_ = false;  // direct: going through Set would ask the group again
    t->ShowGraphic();
    if (sendCallback && before) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  // Set would turn the last lit member back on under the usual rule, so switching off is allowed
  // for the loop and the old setting restored after it.
  allowSwitchOff = true;
  std::vector<Toggle*> members = toggles_;
  for (Toggle* t : members) t->Set(false, sendCallback);
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
    toggles_.front()->Set(true, true);
    return;
  }
  std::vector<Toggle*> on = ActiveToggles();
  // The earliest to join wins: if A, B and C joined in that order and B and C are on, C goes off.
  if (on.size() > 1) NotifyToggleOn(on.front(), true);
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::OnDestroy() {
  // Members outlive the group: they must not keep pointing at it.
  for (Toggle* t : toggles_) {
    if (t->group_ == this) t->group_ = nullptr;
    if (t->registeredIn_ == this) t->registeredIn_ = nullptr;
  }
  toggles_.clear();
}

void ToggleGroup::VisitFields(FieldVisitor& v) { v.Field("allowSwitchOff", allowSwitchOff); }

}  // namespace engine
