#include "game/camera/camera_rotation.h"

#include <cmath>

#include "platform/engine/core/enabled_list.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/screen.h"

namespace {
// -180..180 from an Euler angle in 0..360.
float Wrap(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}
}  // namespace

const std::vector<CameraRotation*>& CameraRotation::Enabled() { return engine::EnabledList<CameraRotation>::Items(); }

void CameraRotation::OnDisable() { engine::EnabledList<CameraRotation>::Remove(this); }

void CameraRotation::OnEnable() {
  engine::EnabledList<CameraRotation>::Add(this);
  // The drag goes on from where the view is: a disabled camera (paused game, boost) that
  // kept its rotation would otherwise jump back to the centre at the next touch.
  const float s = reversed ? -1.0f : 1.0f;
  const engine::Vector3 e = transform()->localEulerAngles();
  xAngle = xAngTemp = s * Wrap(e.x);
  yAngle = yAngTemp = s * Wrap(e.y);
}

void CameraRotation::Update() {
  if (engine::Input::TouchCount() < 1) return;
  const engine::Touch t = engine::Input::GetTouch(0);
  if (t.phase == engine::TouchPhase::Began) {
    firstpoint = {t.position.x, t.position.y, 0};
    xAngTemp = xAngle;
    yAngTemp = yAngle;
    return;
  }
  if (t.phase != engine::TouchPhase::Moved) return;
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  if (width <= 0 || height <= 0) return;  // a zero-sized window has nothing to drag across
  secondpoint = {t.position.x, t.position.y, 0};
  xAngle = engine::Mathf::Clamp(xAngTemp + (secondpoint.y - firstpoint.y) * -90.0f / static_cast<float>(height), minX, maxX);
  yAngle = yAngTemp + (secondpoint.x - firstpoint.x) * 180.0f / static_cast<float>(width);
  if (clampedY) yAngle = engine::Mathf::Clamp(yAngle, minY, maxY);
  const float s = reversed ? -1.0f : 1.0f;
  transform()->set_localEulerAngles({s * xAngle, s * yAngle, 0});
}

void CameraRotation::VisitFields(engine::FieldVisitor& v) {
  v.Field("minX", minX);
  v.Field("maxX", maxX);
  v.Field("clampedY", clampedY);
  v.Field("minY", minY);
  v.Field("maxY", maxY);
  v.Field("reversed", reversed);
  v.Field("firstpoint", firstpoint);
  v.Field("secondpoint", secondpoint);
  v.Field("xAngle", xAngle);
  v.Field("yAngle", yAngle);
  v.Field("xAngTemp", xAngTemp);
  v.Field("yAngTemp", yAngTemp);
}
