// BaseInputModule: turns input into UI events for its EventSystem (on the same object).
// The event system activates one module at a time and calls its Process() every frame.
// The steps a module is built from (raycast, enter/exit, axis records) are protected and
// virtual so that other modules (a gaze pointer, an input-mapping package) extend them.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/event_data.h"

namespace engine {

class EventSystem;
class UIInputSource;

class BaseInputModule : public Behaviour {
 public:
  [[nodiscard]] const char* TypeName() const override { return "BaseInputModule"; }

  /// Reads a different input source from now on (not owned; null goes back to the engine's Input).
  UIInputSource* inputOverride = nullptr;

  /// One frame of input → events. Called by the event system while this module is active.
  virtual void Process() = 0;
  /// Whether the module can run on this device (usually true).
  [[nodiscard]] virtual bool IsModuleSupported() const { return true; }
  /// Whether the module wants to take over this frame (usually: while enabled).
  [[nodiscard]] virtual bool ShouldActivateModule() { return isActiveAndEnabled(); }
  /// The module became the active one.
  virtual void ActivateModule() {}
  /// The module stops being the active one.
  virtual void DeactivateModule() {}
  /// Every frame for every module, active or not, before activation is decided.
  virtual void UpdateModule() {}
  /// True when pointer `pointerId` is over a UI element.
  [[nodiscard]] virtual bool IsPointerOverGameObject(int /*pointerId*/) const { return false; }

  /// The event system on this object, or null.
  [[nodiscard]] EventSystem* eventSystem() const;
  /// The input read this frame (the override or the engine's Input).
  [[nodiscard]] UIInputSource& input() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// The first result that hit an object, or an empty result.
  [[nodiscard]] static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);
  /// The lowest object that is `a` or an ancestor of it and also `b` or an ancestor of it.
  [[nodiscard]] static GameObject* FindCommonRoot(GameObject* a, GameObject* b);
  /// Moves the pointer's entered object to `newEnterTarget`: exit events up from the old
  /// one to the common root, enter events from the new one up to it.
  virtual void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);
  /// A move record for axis values, its direction decided with `moveDeadZone`.
  [[nodiscard]] virtual AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);
  /// A fresh base record for this frame.
  [[nodiscard]] virtual BaseEventData& GetBaseEventData();

  std::vector<RaycastResult> raycastResultCache;

 private:
  AxisEventData axisEventData_;
  BaseEventData baseEventData_;
};

}  // namespace engine
