// EventSystem: the UI's hub — it keeps the selected object, runs the active input module
// every frame (Update) and asks every raycaster what is under a pointer. One is current
// (the first enabled); the input modules on its object are its modules.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/event_data.h"

namespace engine {

class BaseInputModule;

class EventSystem final : public Behaviour {
 public:
  ENGINE_COMPONENT(EventSystem)

  /// Selected when the system starts (usually null).
  GameObject* firstSelectedGameObject = nullptr;
  /// Whether move, submit and cancel events are sent (usually true).
  bool sendNavigationEvents = true;
  /// Pixels a press must move before it becomes a drag (usually 10).
  int pixelDragThreshold = 10;

  /// The current engine's current event system (its first enabled one), or null.
  [[nodiscard]] static EventSystem* current();
  /// Makes `system` the current one (it must be enabled).
  static void set_current(EventSystem* system);

  /// The selected object, or null (also null once it was destroyed).
  [[nodiscard]] GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  /// Deselects the old object and selects `selected` (null clears the selection).
  void SetSelectedGameObject(GameObject* selected);
  void SetSelectedGameObject(GameObject* selected, BaseEventData& eventData);
  /// True while a selection change is sending its events (a second change is refused).
  [[nodiscard]] bool alreadySelecting() const { return selecting_; }

  /// True when pointer `pointerId` (-1: the mouse) is over a UI element.
  [[nodiscard]] bool IsPointerOverGameObject(int pointerId = -1) const;
  /// Every raycaster's hits under the pointer, topmost first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

  /// The module that processed the last frame, or null.
  [[nodiscard]] BaseInputModule* currentInputModule() const { return currentModule_.Get(); }
  /// Refinds the input modules on this object (call after adding or enabling one).
  void UpdateModules();
  /// Runs one frame of input: the modules' UpdateModule, activation, the active one's Process.
  void Tick();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

  /// How two raycast results order: true when `a` is on top of `b`.
  [[nodiscard]] static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

 private:
  WeakRef<GameObject> selected_;
  bool selecting_ = false;
  std::vector<BaseInputModule*> modules_;  // refound every frame: modules come and go
  WeakRef<BaseInputModule> currentModule_;
};

}  // namespace engine
