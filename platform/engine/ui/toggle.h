// Toggle: an on/off control. Clicking or submitting flips it; its graphic (usually a
// check mark) is shown while on; onValueChanged reports each change. In a ToggleGroup,
// turning it on turns the group's others off.
#pragma once
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ENGINE_COMPONENT(Toggle)

  /// Shown while on (usually a check mark Image); may be null.
  Graphic* graphic = nullptr;
  /// Raised with the new state on every change.
  UIEvent<bool> onValueChanged;

  /// Whether the toggle is on (usually false).
  [[nodiscard]] bool isOn() const { return isOn_; }
  /// Sets the state and raises onValueChanged when it changed.
  void set_isOn(bool value) { Set(value, true); }
  /// Sets the state without raising onValueChanged.
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  /// The group, or null.
  [[nodiscard]] ToggleGroup* group() const { return group_; }
  /// Moves the toggle into `group` (null: out of any group).
  void set_group(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool sendCallback);
  void InternalToggle();
  void ShowGraphic();

  bool isOn_ = false;
  ToggleGroup* group_ = nullptr;
  ToggleGroup* registeredIn_ = nullptr;
};

}  // namespace engine
