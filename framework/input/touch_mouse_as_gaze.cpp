#include "framework/input/touch_mouse_as_gaze.h"

#include "framework/input/gvr_gaze_responder.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"

namespace Veyra {
namespace {

// The primary pointer: the first finger while one touches, else the mouse.
engine::Vector2 PointerPosition() {
  if (engine::Input::TouchCount() > 0) return engine::Input::GetTouch(0).position;
  return engine::Input::MousePosition();
}

bool PressedThisFrame() {
  if (engine::Input::GetMouseButtonDown(0)) return true;
  return engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
}

}  // namespace

IGvrGazeResponder* TouchMouseAsGaze::CurrentGazeObject() const { return AsResponder(_currentGazeObject.Get()); }

void TouchMouseAsGaze::SetCurrent(engine::Component* responder) { SwitchResponder(_currentGazeObject, responder); }

void TouchMouseAsGaze::Update() {
  if (rayCastObjectDistance <= 0) {
    if (gazeSelectOnly) _currentGazeObject = nullptr;
    else SetCurrent(nullptr);
    return;
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const bool pressed = PressedThisFrame();
  // A press-only pointer needs no ray on the frames nothing is pressed.
  if (gazeSelectOnly && !pressed) return;
  const engine::Vector2 at = PointerPosition();
  engine::RaycastHit hit;
  const bool hitSomething =
      engine::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0}), hit, rayCastObjectDistance) && hit.collider;
  engine::Component* responder = hitSomething ? ResponderOf(hit.collider->gameObject()) : nullptr;
  if (gazeSelectOnly) {
    if (IGvrGazeResponder* r = AsResponder(responder)) r->OnGazeTrigger();
    return;
  }
  if (!hitSomething) {
    SetCurrent(nullptr);
    return;
  }
  SetCurrent(responder);
  if (pressed)
    if (IGvrGazeResponder* r = CurrentGazeObject()) r->OnGazeTrigger();
}

void TouchMouseAsGaze::VisitFields(engine::FieldVisitor& v) {
  v.Field("rayCastObjectDistance", rayCastObjectDistance);
  v.Field("gazeSelectOnly", gazeSelectOnly);
}

}  // namespace Veyra
