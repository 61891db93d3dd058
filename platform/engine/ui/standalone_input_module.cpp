/*
 * Turns polled mouse, touch, axis and button state into UI events once per Process call. The
 * selected object gets its update event first, then the pointer is handled, then navigation; an
 * event used by the update or by a move holds back the navigation steps after it. UpdateModule
 * keeps the previous and current mouse positions, which ShouldActivateModule compares to notice
 * movement. Held axes are paced by the time, direction and count of the last move, kept between
 * calls.
 */
#include "platform/engine/ui/standalone_input_module.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/execute_events.h"
#include "platform/engine/ui/ui_input_source.h"

namespace engine {
namespace {
float Now() { return Engine::CurrentOrNull() ? Time::unscaledTime() : 0.0f; }
}  // namespace

void StandaloneInputModule::UpdateModule() {
  // The old position must be saved before the new one is read, or the movement test in
  // ShouldActivateModule would see no difference.
  lastMousePosition_ = mousePosition_;
  mousePosition_ = input().mousePosition();
}

bool StandaloneInputModule::ShouldActivateModule() {
  // The base class can refuse even when forceModuleActive is set, because its answer is tested
  // first.
  if (!PointerInputModule::ShouldActivateModule()) return false;
  if (forceModuleActive) return true;
  UIInputSource& in = input();
  return in.GetButtonDown(submitButton) || in.GetButtonDown(cancelButton) ||
         std::fabs(in.GetAxisRaw(horizontalAxis)) > 1e-3f || std::fabs(in.GetAxisRaw(verticalAxis)) > 1e-3f ||
         (mousePosition_ - lastMousePosition_).SqrMagnitude() > 0 || in.GetMouseButtonDown(0) ||
         in.touchCount() > 0;
}

void StandaloneInputModule::ActivateModule() {
  // Both positions start equal, so movement from before activation does not count as new.
  mousePosition_ = lastMousePosition_ = input().mousePosition();
  EventSystem* es = eventSystem();
  if (es && !es->currentSelectedGameObject() && es->firstSelectedGameObject)
    es->SetSelectedGameObject(es->firstSelectedGameObject, GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule() { ClearPointers(); }

void StandaloneInputModule::Process() {
  EventSystem* es = eventSystem();
  if (!es) return;
  bool used = SendUpdateEventToSelectedObject();
  // The mouse is read only when no touch was handled, so one frame does not drive both pointers.
  // This runs even if the update event was used.
  if (!ProcessTouchEvents() && input().mousePresent()) ProcessMouseEvent();
  if (es->sendNavigationEvents) {
    if (!used) used = SendMoveEventToSelectedObject();
    if (!used) SendSubmitEventToSelectedObject();
  }
}

bool StandaloneInputModule::ProcessTouchEvents() {
  UIInputSource& in = input();
  if (!in.touchSupported() || in.touchCount() <= 0) return false;
  Touch touch = in.GetTouch(0);
  bool pressed = false, released = false;
  PointerEventData& data = GetTouchPointerEventData(touch, pressed, released);
  GameObject* over = data.pointerCurrentRaycast.gameObject;
  // Press is handled before release, so a tap that begins and ends within one frame still gets
  // both, in order.
  if (pressed) {
    ProcessPointerPress(data, over);
  }
  if (released) {
    ProcessPointerRelease(data, over);
    // A lifted finger hovers over nothing, so the hover is ended before the pointer's data is
    // removed. Returning here also keeps the move and drag steps from touching removed data.
    HandlePointerExitAndEnter(data, nullptr);
    RemovePointerData(data.pointerId);
    return true;
  }
  ProcessMove(data);
  ProcessDrag(data);
  return true;
}

void StandaloneInputModule::ProcessMouseEvent() {
  bool pressed = false, released = false;
  PointerEventData& data = GetMousePointerEventData(pressed, released);
  GameObject* over = data.pointerCurrentRaycast.gameObject;
  if (pressed) ProcessPointerPress(data, over);
  if (released) {
    ProcessPointerRelease(data, over);
    // Unlike a finger, the mouse stays after release, so the hover moves to whatever is under it
    // now.
    if (over != data.pointerEnter.Get()) HandlePointerExitAndEnter(data, over);
  }
  ProcessMove(data);
  ProcessDrag(data);
  if (data.IsScrolling()) {
    GameObject* target = ExecuteEvents::GetEventHandler<IScrollHandler>(over);
    if (target) ExecuteEvents::Execute(target, data, &IScrollHandler::OnScroll);
  }
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* es = eventSystem();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  BaseEventData& data = GetBaseEventData();
  ExecuteEvents::Execute(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
  return data.used;
}

Vector2 StandaloneInputModule::GetRawMoveVector() {
  return {input().GetAxisRaw(horizontalAxis), input().GetAxisRaw(verticalAxis)};
}

bool StandaloneInputModule::SendMoveEventToSelectedObject() {
  float now = Now();
  Vector2 move = GetRawMoveVector();
  // Both axes at rest re-arm the move, so the next push acts at once instead of waiting for a
  // repeat.
  if (std::fabs(move.x) < 1e-3f && std::fabs(move.y) < 1e-3f) {
    consecutiveMoveCount_ = 0;
    moveWasIdle_ = true;
    return false;
  }
  bool allow = moveWasIdle_ || input().GetButtonDown(horizontalAxis) || input().GetButtonDown(verticalAxis);
  moveWasIdle_ = false;
  bool similarDir = Vector2::Dot(move, lastMoveVector_) > 0;
  if (!allow) {
    // With the default settings a held axis moves at 0 s, just after 0.5 s, then about every 0.1
    // s. The long wait applies while the count is 1; a turn to another direction waits only the
    // short interval. A rate of zero or less falls back to 10 a second.
    if (similarDir && consecutiveMoveCount_ == 1) allow = now > prevActionTime_ + repeatDelay;
    else allow = now > prevActionTime_ + 1.0f / (inputActionsPerSecond > 0 ? inputActionsPerSecond : 10.0f);
  }
  if (!allow) return false;

  EventSystem* es = eventSystem();
  AxisEventData& data = GetAxisEventData(move.x, move.y, 0.6f);
  // No direction came out of the axes, so the time and last vector stay as they were and the
  // attempt does not count as a move.
  if (data.moveDir == MoveDirection::None) {
    consecutiveMoveCount_ = 0;
    return false;
  }
  // Relies on Process having returned early when there is no event system.
  GameObject* selected = es->currentSelectedGameObject();
  if (!selected && es->firstSelectedGameObject) {
    // Nothing selected yet: the first move picks the first selected object.
    es->SetSelectedGameObject(es->firstSelectedGameObject, data);
  } else if (selected) {
    ExecuteEvents::Execute(selected, data, &IMoveHandler::OnMove);
  }
  // A new direction restarts the count at 1, so its first repeat waits repeatDelay again.
  if (!similarDir) consecutiveMoveCount_ = 0;
  ++consecutiveMoveCount_;
  prevActionTime_ = now;
  lastMoveVector_ = move;
  return data.used;
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
  EventSystem* es = eventSystem();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  BaseEventData& data = GetBaseEventData();
  if (input().GetButtonDown(submitButton)) ExecuteEvents::Execute(selected, data, &ISubmitHandler::OnSubmit);
  // Both buttons can act in one call. Cancel goes to the object selected at the start, even if the
  // submit handler changed the selection.
  if (input().GetButtonDown(cancelButton)) ExecuteEvents::Execute(selected, data, &ICancelHandler::OnCancel);
  return data.used;
}

void StandaloneInputModule::VisitFields(FieldVisitor& v) {
  v.Field("horizontalAxis", horizontalAxis);
  v.Field("verticalAxis", verticalAxis);
  v.Field("submitButton", submitButton);
  v.Field("cancelButton", cancelButton);
  v.Field("inputActionsPerSecond", inputActionsPerSecond);
  v.Field("repeatDelay", repeatDelay);
  v.Field("forceModuleActive", forceModuleActive);
}

}  // namespace engine
