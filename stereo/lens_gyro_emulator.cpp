#include "stereo/lens_gyro_emulator.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"

namespace Veyra {

namespace {
// Euler angles read back in 0..360; a view pitched 10 degrees up reads 350 and must clamp as -10.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
}  // namespace

void LensGyroEmulator::VisitFields(engine::FieldVisitor& v) {
  v.Field("mouseSensitivity", mouseSensitivity);
  v.Field("clampAngle", clampAngle);
}

void LensGyroEmulator::ReadRotation() {
  const engine::Vector3 e = transform()->localEulerAngles();
  rotY = e.y;
  rotX = Signed(e.x);
}

void LensGyroEmulator::Start() { ReadRotation(); }

void LensGyroEmulator::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::LeftAlt)) ReadRotation();
  if (!engine::Input::GetKey(engine::KeyCode::LeftAlt)) return;
  const float dt = engine::Time::deltaTime();
  rotY += engine::Input::GetAxis("Mouse X") * mouseSensitivity * dt;
  rotX -= engine::Input::GetAxis("Mouse Y") * mouseSensitivity * dt;
  rotX = std::clamp(rotX, -clampAngle, clampAngle);
  transform()->set_rotation(engine::Quaternion::Euler(rotX, rotY, 0.0f));
}

}  // namespace Veyra
