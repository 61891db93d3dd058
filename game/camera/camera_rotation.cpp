#include "game/camera/camera_rotation.h"

#include <algorithm>
#include <cmath>

#include "framework/input/input_mapping.h"
#include "game/misc/debug_menu.h"
#include "platform/engine/core/enabled_list.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/input/desktop_controls.h"

namespace {
// The ease back never slows below this many degrees a second per unit of return speed, so
// its tail ends instead of creeping (at the usual 4: 10 degrees a second for the last 2.5).
constexpr float RETURN_FLOOR_DEGREES = 2.5f;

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
  if (engine::Input::TouchCount() >= 1) {
    Drag();
    return;
  }
  if (keysTurn) Keys(engine::Time::unscaledDeltaTime());
}

void CameraRotation::Drag() {
  // The phone's drag: the view stays where the finger leaves it.
  returningX_ = returningY_ = false;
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
  Apply();
}

// The keys and the stick work in the view's own terms (right turns right, forward looks up)
// whichever way the drag is reversed; xAngle and yAngle stay the drag's, so a drag that
// follows goes on from where the keys left the view.
void CameraRotation::Keys(float dt) {
  engine::Input* input = engine::Input::Current();
  if (!input || dt <= 0 || DebugMenu::AnyOpen()) return;
  const engine::DesktopControls& controls = Veyra::InputMapping::DesktopControlsInUse();
  const engine::Vector2 steer = controls.SteerStrength(input->State());
  const float s = reversed ? -1.0f : 1.0f;
  const float turn = controls.view.degreesPerSecond * dt;
  const bool eases = keysReturn && controls.view.returnSpeed > 0;
  // Frame-rate independent: the same share of the angle is gone after a second at any rate.
  const float back = 1.0f - std::exp(-controls.view.returnSpeed * dt);
  const float floor = controls.view.returnSpeed * RETURN_FLOOR_DEGREES * dt;
  auto settle = [back, floor](float a) { return engine::Mathf::MoveTowards(a, 0.0f, std::max(std::fabs(a) * back, floor)); };
  bool moved = false;
  if (steer.y != 0) {
    xAngle = engine::Mathf::Clamp(xAngle - s * steer.y * turn, minX, maxX);
    returningX_ = eases;
    moved = true;
  } else if (returningX_) {
    xAngle = settle(xAngle);
    returningX_ = xAngle != 0;
    moved = true;
  }
  if (steer.x != 0) {
    yAngle += s * steer.x * turn;
    yAngle = clampedY ? engine::Mathf::Clamp(yAngle, minY, maxY) : Wrap(yAngle);
    returningY_ = eases;
    moved = true;
  } else if (returningY_) {
    yAngle = settle(yAngle);
    returningY_ = yAngle != 0;
    moved = true;
  }
  if (moved) Apply();
}

void CameraRotation::Apply() {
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
  v.Field("keysTurn", keysTurn);
  v.Field("keysReturn", keysReturn);
}
