/*
 * Keeps one event record per pointer id and turns each frame's mouse or finger state into calls on
 * UI handlers. The two Get...PointerEventData methods refresh a record and raycast it, and the
 * Process steps then send events for the object under the pointer. ProcessPointerPress stores the
 * pressed and draggable objects in the record, and ProcessDrag and ProcessPointerRelease read them
 * back in later frames, so a record has to survive from press to release. ClearPointers closes
 * presses and hovers that are still open before it drops the records.
 */
#include "platform/engine/ui/pointer_input_module.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/execute_events.h"
#include "platform/engine/ui/ui_input_source.h"

namespace engine {

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = GetLastPointerEventData(pointerId);
  // A record can exist while its pointer hovers nothing, so finding one is not enough.
  return d && d->pointerEnter.Get() != nullptr;
}

const PointerEventData* PointerInputModule::GetLastPointerEventData(int pointerId) const {
  auto it = pointerData.find(pointerId);
  return it == pointerData.end() ? nullptr : &it->second;
}

PointerEventData& PointerInputModule::GetPointerData(int id, bool& created) {
  auto it = pointerData.find(id);
  created = it == pointerData.end();
  if (created) {
    // Inserting into a std::map leaves references to other entries valid, so a caller may keep its
    // record while further pointers are added. Erasing the id ends that.
    it = pointerData.emplace(id, PointerEventData(eventSystem())).first;
    it->second.pointerId = id;
  }
  return it->second;
}

void PointerInputModule::RemovePointerData(int id) { pointerData.erase(id); }

void PointerInputModule::RaycastPointer(PointerEventData& data) {
  EventSystem* es = eventSystem();
  // The hit list is shared by all pointers of the module. It is emptied here when there is no
  // event system, so hits of another pointer cannot be picked up, and again after use.
  if (es) es->RaycastAll(data, raycastResultCache);
  else raycastResultCache.clear();
  data.pointerCurrentRaycast = FindFirstRaycast(raycastResultCache);
  raycastResultCache.clear();
}

PointerEventData& PointerInputModule::GetMousePointerEventData(bool& pressed, bool& released) {
  bool created = false;
  PointerEventData& data = GetPointerData(MOUSE_LEFT_ID, created);
  data.Reset();
  Vector2 pos = input().mousePosition();
  // A new record has no earlier position, so it is seeded with the current one. The first delta is
  // then zero instead of a jump from the record's initial position.
  if (created) data.position = pos;
  // The delta has to be taken before the position is overwritten, as the record holds last frame's
  // position until then.
  data.delta = pos - data.position;
  data.position = pos;
  data.scrollDelta = input().mouseScrollDelta();
  data.button = InputButton::Left;
  RaycastPointer(data);
  pressed = input().GetMouseButtonDown(0);
  released = input().GetMouseButtonUp(0);
  return data;
}

PointerEventData& PointerInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released) {
  bool created = false;
  PointerEventData& data = GetPointerData(touch.fingerId, created);
  data.Reset();
  // A finger without a record counts as pressed even if its Began phase was not seen, so no later
  // step works on a touch that never had a press.
  pressed = created || touch.phase == TouchPhase::Began;
  released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  data.delta = pressed ? Vector2{} : touch.position - data.position;
  data.position = touch.position;
  data.scrollDelta = {};
  data.button = InputButton::Left;
  RaycastPointer(data);
  return data;
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data) {
  EventSystem* es = eventSystem();
  if (!es) return;
  // The comparison uses the object that handles selection for the pressed one, not the pressed one
  // itself. Pressing a child that resolves to the selected control therefore keeps the selection.
  GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
  if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, data);
}

void PointerInputModule::ProcessPointerPress(PointerEventData& data, GameObject* currentOverGo) {
  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;

  DeselectIfSelectionChanged(currentOverGo, data);
  // Enter is sent ahead of down for a pointer that was not over this object before, such as a new
  // finger. Selectable shows its pressed state only when it has received both.
  if (data.pointerEnter.Get() != currentOverGo) HandlePointerExitAndEnter(data, currentOverGo);

  GameObject* newPressed = ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &IPointerDownHandler::OnPointerDown);
  // With no down handler, the click handler becomes the pressed object, because release sends a
  // click only if the pressed object equals the click handler found there.
  if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);

  float now = Engine::CurrentOrNull() ? Time::unscaledTime() : 0.0f;
  // The gap is measured from the previous press, not from the first of the series. Presses on one
  // object at 10.0, 10.2 and 10.6 seconds give counts 1, 2 and 1, since the last gap of 0.4
  // exceeds 0.3.
  if (newPressed && newPressed == data.lastPress.Get() && now - data.clickTime < MULTI_CLICK_SECONDS) ++data.clickCount;
  else data.clickCount = 1;
  data.clickTime = now;
  data.lastPress = newPressed;

  data.pointerPress = newPressed;
  data.rawPointerPress = currentOverGo;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
  // Sent after useDragThreshold was set to true above, so the handler can still turn it off for
  // this press, as Scrollbar does.
  if (GameObject* drag = data.pointerDrag.Get())
    ExecuteEvents::Execute(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void PointerInputModule::ProcessPointerRelease(PointerEventData& data, GameObject* currentOverGo) {
  GameObject* pressed = data.pointerPress.Get();
  if (pressed) ExecuteEvents::Execute(pressed, data, &IPointerUpHandler::OnPointerUp);

  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
  GameObject* drag = data.pointerDrag.Get();
  // A click needs the release to resolve to the object that was pressed. Otherwise a running drag
  // is offered as a drop to what lies under the pointer.
  if (pressed && pressed == clickHandler && data.eligibleForClick)
    ExecuteEvents::Execute(pressed, data, &IPointerClickHandler::OnPointerClick);
  else if (drag && data.dragging)
    ExecuteEvents::ExecuteHierarchy(currentOverGo, data, &IDropHandler::OnDrop);

  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  // End of drag follows the drop, and dragging and pointerDrag are still set while its handler
  // runs. They are cleared only afterwards.
  if (drag && data.dragging) ExecuteEvents::Execute(drag, data, &IEndDragHandler::OnEndDrag);
  data.dragging = false;
  data.pointerDrag = nullptr;
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject);
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
  if (!useDragThreshold) return true;
  // Comparing squares avoids a square root, and reaching the threshold exactly counts. With
  // threshold 10, a move of (6, 8) gives 36 + 64 = 100 and starts the drag.
  return (pressPos - currentPos).SqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.Get();
  if (!drag || !data.IsPointerMoving()) return;
  EventSystem* es = eventSystem();
  float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
  if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
    ExecuteEvents::Execute(drag, data, &IBeginDragHandler::OnBeginDrag);
    // The flag is set after OnBeginDrag, and control falls through, so the frame that begins a
    // drag also sends its first OnDrag.
    data.dragging = true;
  }
  if (!data.dragging) return;
  // Dragging something other than what was pressed ends that press without a click.
  if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
    ExecuteEvents::Execute(pressed, data, &IPointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    // With pointerPress cleared, the later release sends neither a second up event nor a click to
    // this object.
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute(drag, data, &IDragHandler::OnDrag);
}

void PointerInputModule::ClearPointers() {
  for (auto& [id, data] : pointerData) {
    // The release runs first, so up and end-of-drag handlers are called before the exit events.
    // The map is emptied only after the loop, because erasing the current entry inside it would
    // invalidate the iteration.
    if (data.pointerPress.Get() || data.pointerDrag.Get()) ProcessPointerRelease(data, nullptr);
    HandlePointerExitAndEnter(data, nullptr);
  }
  pointerData.clear();
}

}  // namespace engine
