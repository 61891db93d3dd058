/*
 * Runs UI input for one event system at a time: the front entry of the enabled list is current,
 * and only it ticks. Each tick rebuilds the module list, updates every listed module, settles
 * which one is active and lets that one process input. The system also holds the selection,
 * sending deselect and select events as it changes, and gathers hits from all enabled raycasters
 * into one list sorted topmost first.
 */
#include "platform/engine/ui/event_system.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/base_input_module.h"
#include "platform/engine/ui/base_raycaster.h"
#include "platform/engine/core/enabled_list.h"
#include "platform/engine/ui/execute_events.h"

namespace engine {

GameObject* BaseEventData::selectedObject() const {
  return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

EventSystem* EventSystem::current() {
  const std::vector<EventSystem*>& s = EnabledList<EventSystem>::Items();
  return s.empty() ? nullptr : s.front();
}

void EventSystem::set_current(EventSystem* system) {
  std::vector<EventSystem*>* s = EnabledList<EventSystem>::Find();
  if (!s || std::find(s->begin(), s->end(), system) == s->end()) {
    Log::Warning("ui", "EventSystem::set_current needs an enabled event system");
    return;
  }
  // Moves the system to the front, where current() looks, without leaving a second entry behind.
  std::erase(*s, system);
  s->insert(s->begin(), system);
}

void EventSystem::OnEnable() { EnabledList<EventSystem>::Add(this); }

void EventSystem::OnDisable() {
  // Deactivates the module while it is still known, then forgets it, so a later enable goes
  // through ActivateModule() again.
  if (BaseInputModule* m = currentModule_.Get()) m->DeactivateModule();
  currentModule_ = nullptr;
  EnabledList<EventSystem>::Remove(this);
}

void EventSystem::Start() {
  if (firstSelectedGameObject && !currentSelectedGameObject()) SetSelectedGameObject(firstSelectedGameObject);
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  BaseEventData data(this);
  SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData& eventData) {
  // Set while the events below run, so a handler that tries to change the selection from OnSelect
  // or OnDeselect is refused instead of recursing.
  if (selecting_) {
    Log::Error("ui", "attempting to select " + (selected ? selected->name : std::string("nothing")) +
                         " while already selecting an object");
    return;
  }
  GameObject* old = selected_.Get();
  if (selected == old) return;
  selecting_ = true;
  if (old) ExecuteEvents::Execute(old, eventData, &IDeselectHandler::OnDeselect);
  // Changes between the two events: selected_ still holds the old object during OnDeselect and
  // already holds the new one during OnSelect.
  selected_ = selected;
  if (selected) ExecuteEvents::Execute(selected, eventData, &ISelectHandler::OnSelect);
  selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  BaseInputModule* m = currentModule_.Get();
  return m && m->IsPointerOverGameObject(pointerId);
}

bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
  if (a.overlay != b.overlay) return a.overlay;  // overlays draw over everything else
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  // Depth outranks distance only within one raycaster. Between two raycasters with equal sorting
  // order, a hit at distance 2 comes before one at 5 whatever their depths.
  if (a.module == b.module && a.depth != b.depth) return a.depth > b.depth;
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.depth != b.depth) return a.depth > b.depth;
  return a.index < b.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results.clear();
  // A copy: a raycaster's Raycast may not change the registry, but be safe against it.
  std::vector<BaseRaycaster*> raycasters = BaseRaycaster::All();
  for (BaseRaycaster* r : raycasters)
    if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
  std::stable_sort(results.begin(), results.end(), RaycastComparer);
}

void EventSystem::UpdateModules() {
  modules_.clear();
  for (BaseInputModule* m : gameObject()->GetComponents<BaseInputModule>())
    if (m->isActiveAndEnabled()) modules_.push_back(m);
}

// List order is priority: an earlier module displaces the active one as soon as it wants to run.
// An active module that no longer wants to run stays until another takes over or it leaves the
// list.
void EventSystem::Tick() {
  UpdateModules();
  for (BaseInputModule* m : modules_) m->UpdateModule();

  BaseInputModule* active = currentModule_.Get();
  bool activeStillHere = std::find(modules_.begin(), modules_.end(), active) != modules_.end();
  if (active && !activeStillHere) {
    // Must happen before a successor is chosen, so the old module closes its state before the new
    // one is activated.
    active->DeactivateModule();
    active = nullptr;
  }
  // The first supported module that wants to run takes over.
  for (BaseInputModule* m : modules_) {
    if (!m->IsModuleSupported() || !m->ShouldActivateModule()) continue;
    if (m != active) {
      if (active) active->DeactivateModule();
      active = m;
      active->ActivateModule();
    }
    break;
  }
  // With none wanting to, the first supported one keeps the pointer state alive.
  if (!active)
    for (BaseInputModule* m : modules_)
      if (m->IsModuleSupported()) {
        active = m;
        active->ActivateModule();
        break;
      }
  // Stored before Process(), so handlers that call IsPointerOverGameObject() during it reach the
  // module now running.
  currentModule_ = active;
  if (active) active->Process();
}

void EventSystem::Update() {
  if (current() != this) return;
  Tick();
}

void EventSystem::VisitFields(FieldVisitor& v) {
  v.Field("firstSelectedGameObject", firstSelectedGameObject);
  v.Field("sendNavigationEvents", sendNavigationEvents);
  v.Field("pixelDragThreshold", pixelDragThreshold);
}

}  // namespace engine
