/*
 * Supplies the steps input modules share: choosing the input source, picking a raycast hit,
 * turning axis values into a direction, and moving hover state through the hierarchy. Enabling or
 * disabling a module makes the event system on its object rebuild its module list. The hover step
 * sends exits before enters and records the result in the pointer data, where the next call picks
 * it up.
 */
#include "platform/engine/ui/base_input_module.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/execute_events.h"
#include "platform/engine/ui/ui_input_source.h"

namespace engine {

MoveDirection AxisEventData::DetermineMoveDirection(Vector2 v, float deadZone) {
  if (v.SqrMagnitude() < deadZone * deadZone) return MoveDirection::None;
  if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return v.y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

UIInputSource& BaseInputModule::input() const { return inputOverride ? *inputOverride : UIInputSource::Default(); }

void BaseInputModule::OnEnable() {
  if (EventSystem* es = eventSystem()) es->UpdateModules();
}

void BaseInputModule::OnDisable() {
  if (EventSystem* es = eventSystem()) es->UpdateModules();
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
  for (const RaycastResult& r : results)
    if (r.gameObject) return r;
  return {};
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = x->parent())
    for (GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
  GameObject* oldEnter = data.pointerEnter.Get();
  // Nothing new to enter, or nothing entered before: leave everything hovered.
  if (!newEnterTarget || !oldEnter) {
    // Iterates over a copy because exit handlers receive the record itself and may change its
    // hovered list.
    std::vector<WeakRef<GameObject>> hovered = data.hovered;
    for (const WeakRef<GameObject>& h : hovered)
      if (GameObject* go = h.Get()) ExecuteEvents::Execute(go, data, &IPointerExitHandler::OnPointerExit);
    data.hovered.clear();
    if (!newEnterTarget) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (oldEnter == newEnterTarget && oldEnter) return;

  GameObject* commonRoot = FindCommonRoot(oldEnter, newEnterTarget);
  if (oldEnter) {
    // Stops below the common root, so moving between two children of a panel sends the panel
    // neither exit nor enter. Without a common root the walk runs to the top.
    for (GameObject* t = oldEnter; t && t != commonRoot; t = t->parent()) {
      ExecuteEvents::Execute(t, data, &IPointerExitHandler::OnPointerExit);
      auto& h = data.hovered;
      h.erase(std::remove_if(h.begin(), h.end(), [t](const WeakRef<GameObject>& w) { return w.Get() == t || !w.Get(); }),
              h.end());
    }
  }
  data.pointerEnter = newEnterTarget;
  for (GameObject* t = newEnterTarget; t && t != commonRoot; t = t->parent()) {
    ExecuteEvents::Execute(t, data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(t);
  }
}

// The returned reference is to a member that the next call overwrites, so use it before asking for
// another.
AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
  axisEventData_ = AxisEventData(eventSystem());
  axisEventData_.moveVector = {x, y};
  axisEventData_.moveDir = AxisEventData::DetermineMoveDirection({x, y}, moveDeadZone);
  return axisEventData_;
}

BaseEventData& BaseInputModule::GetBaseEventData() {
  baseEventData_ = BaseEventData(eventSystem());
  return baseEventData_;
}

}  // namespace engine
