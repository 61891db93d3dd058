#include "stereo/lens_accel_fall_back.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"

namespace Veyra {

namespace {
constexpr float RAD_TO_DEG = 57.295776f;
}

void LensAccelFallBack::VisitFields(engine::FieldVisitor& v) {
  v.Field("rotationSpeed", rotationSpeed);
  v.Field("deadZone", deadZone);
}

void LensAccelFallBack::Update() {
  const engine::Vector3 a = engine::Input::Acceleration();
  const float pitch = std::atan2(a.z, a.y) * RAD_TO_DEG + 180.0f;
  const float roll = std::atan2(a.x, std::sqrt(a.y * a.y + a.z * a.z)) * -RAD_TO_DEG;
  const float yaw = transform()->localEulerAngles().y;
  transform()->set_localEulerAngles({pitch, yaw, roll});
  const float beyond = std::fabs(a.x) - deadZone;
  if (beyond <= 0.0f) return;
  const float degrees = beyond * engine::Time::deltaTime() * rotationSpeed;
  transform()->Rotate({0.0f, a.x < 0.0f ? -degrees : degrees, 0.0f});
}

}  // namespace Veyra
