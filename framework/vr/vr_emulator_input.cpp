#include "framework/vr/vr_emulator_input.h"

#include "framework/vr/drag_look.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"

namespace Veyra {

namespace {

// Turns about one of the object's own axes, then levels the local roll.
void TurnLocal(engine::Transform* t, engine::Vector3 axis, float degrees) {
  t->set_localRotation(t->localRotation() * engine::Quaternion::AngleAxis(degrees, axis));
  const engine::Vector3 e = t->localEulerAngles();
  t->set_localEulerAngles({e.x, e.y, 0});
}

}  // namespace

void VREmulatorInput::Update() {
  engine::Vector2 p;
  const DragLook::Pointer pointer = DragLook::Read(p);
  if (pointer == DragLook::Pointer::Down) {
    pressed = true;
    last_x = p.x;
    last_y = p.y;
  } else if (pointer == DragLook::Pointer::Up) {
    pressed = false;
  }
  if (pressed) {
    DragLook::Turn(transform(), {last_x, last_y}, p, panSensitivity);
    last_x = p.x;
    last_y = p.y;
    return;
  }
  const float dt = engine::Time::deltaTime();
  const float h = engine::Input::GetAxis("Horizontal");
  const float v = engine::Input::GetAxis("Vertical");
  if (h != 0) TurnLocal(transform(), engine::Vector3::down(), h * dt * (panSensitivity * -10));
  if (v != 0) TurnLocal(transform(), engine::Vector3::left(), v * dt * (panSensitivity * 10));
}

void VREmulatorInput::VisitFields(engine::FieldVisitor& v) { v.Field("panSensitivity", panSensitivity); }

}  // namespace Veyra
