#include "stereo/lens_gyro.h"

#include <cstdio>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"

namespace Veyra {

namespace {

constexpr const char* TAG = "stereo";

std::string Format(engine::Vector3 v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return text;
}

bool PrimaryPressed() {
  if (engine::Input::GetMouseButtonDown(0)) return true;
  for (int i = 0; i < engine::Input::TouchCount(); ++i)
    if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
  return false;
}

}  // namespace

void LensGyro::VisitFields(engine::FieldVisitor& v) {
  v.Field("initial", initial);
  v.Field("testQuaternion", testQuaternion);
}

void LensGyro::Awake() {
  gyroBool = engine::Input::Gyro().Present();
  engine::Log::Info(TAG, std::string("gyro bool = ") + (gyroBool ? "True" : "False"));
  if (!gyroBool) {
    engine::Log::Info(TAG, "No Gyro Support");
    return;
  }
  engine::Input::Gyro().SetEnabled(true);
  rotFix = {0.0f, 0.0f, 0.7071f, 0.7071f};
}

void LensGyro::Update() {
  if (!PrimaryPressed()) return;
  initial = BASES[loopert];
  engine::Log::Info(TAG, "Set initial = " + Format(initial));
  loopert = (loopert + 1) % 3;
}

void LensGyro::LateUpdate() {
  const engine::Quaternion attitude = gyroBool ? engine::Input::Gyro().Attitude() : testQuaternion;
  const engine::Quaternion q = attitude * rotFix;
  transform()->set_eulerAngles(initial);
  transform()->set_localRotation(transform()->localRotation() * q);
}

}  // namespace Veyra
