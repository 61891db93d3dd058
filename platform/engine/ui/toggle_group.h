// ToggleGroup: makes its toggles exclusive — turning one on turns the others off. Unless
// allowSwitchOff is set, one stays on: the one that is on cannot be switched off by itself.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"

namespace engine {

class Toggle;

class ToggleGroup final : public Behaviour {
 public:
  ENGINE_COMPONENT(ToggleGroup)

  /// Whether all toggles may be off at once (usually false).
  bool allowSwitchOff = false;

  /// Adds a toggle (Toggle does this when it joins the group).
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  /// `toggle` turned on: turns the others off.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  /// True when a member is on.
  [[nodiscard]] bool AnyTogglesOn() const;
  /// The members that are on.
  [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
  /// The first member that is on, or null.
  [[nodiscard]] Toggle* GetFirstActiveToggle() const;
  /// Turns every member off (even when allowSwitchOff is false).
  void SetAllTogglesOff(bool sendCallback = true);
  /// Members in the order they joined.
  [[nodiscard]] const std::vector<Toggle*>& toggles() const { return toggles_; }
  /// Leaves at most one on, and one on when switching off is not allowed.
  void EnsureValidState();

  void Start() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  std::vector<Toggle*> toggles_;
};

}  // namespace engine
