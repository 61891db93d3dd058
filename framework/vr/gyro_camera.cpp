#include "framework/vr/gyro_camera.h"

#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"

namespace Veyra {

void GyroCamera::Start() {
  initialYAngle = transform()->eulerAngles().y;
  engine::GyroscopeSensor& gyro = engine::Input::Gyro();
  if (gyro.Present()) gyro.SetEnabled(true);
  else set_enabled(false);
}

void GyroCamera::Update() {
  engine::Transform* t = transform();
  t->set_rotation(engine::Input::Gyro().Attitude() * ATTITUDE_TO_CAMERA);
  appliedGyroYAngle = t->eulerAngles().y;
  if (localRotation)
    if (engine::Transform* parent = t->parent()) t->Rotate(parent->eulerAngles(), true);
  t->Rotate({0, -calibrationYAngle, 0}, true);
}

void GyroCamera::CalibrateYAngle() { calibrationYAngle = appliedGyroYAngle - initialYAngle; }

void GyroCamera::VisitFields(engine::FieldVisitor& v) {
  v.Field("localRotation", localRotation);
  v.Field("calibrationYAngle", calibrationYAngle);
}

}  // namespace Veyra
