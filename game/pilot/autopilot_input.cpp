// The autopilot's hands: touch 0 for presses and drags, the arrow keys and Back, fed to
// Input as a person's would be, at most one phase change per frame.
#include <algorithm>
#include <cmath>

#include "game/camera/camera_rotation.h"
#include "game/pilot/autopilot_impl.h"
#include "game/pilot/press_point.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/screen.h"

float Autopilot::Impl::Wrap(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

Vector2 Autopilot::Impl::ScreenSize() { return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())}; }

void Autopilot::Impl::Lift(Input& input) {
  if (fingerDown) input.FeedTouch(0, TouchPhase::Ended, finger);
  fingerDown = false;
  tapRelease = false;
}

// A press: down now, up next frame, at the button's centre.
bool Autopilot::Impl::Press(Input& input, const std::string& name, double waitAfter) {
  std::optional<Vector2> at = PressPointOf(name);
  if (!at || fingerDown) return false;
  finger = *at;
  fingerDown = true;
  tapRelease = true;
  input.FeedTouch(0, TouchPhase::Began, finger);
  engine::Log::Info(TAG, "presses " + name + " in " + scene);
  lastPress = name;
  ++pressesInScene;
  nextAction = now + waitAfter;
  return true;
}

engine::KeyCode Autopilot::Impl::KeyOf(SteerKey key) {
  switch (key) {
    case SteerKey::Left: return engine::KeyCode::LeftArrow;
    case SteerKey::Right: return engine::KeyCode::RightArrow;
    case SteerKey::Up: return engine::KeyCode::UpArrow;
    case SteerKey::Down: return engine::KeyCode::DownArrow;
    case SteerKey::None: break;
  }
  return engine::KeyCode::None;
}

// Holds `key` down (None: lets go), one arrow key at a time.
void Autopilot::Impl::HoldKey(Input& input, SteerKey key) {
  if (key == keyDown) return;
  if (keyDown != SteerKey::None) input.FeedKey(KeyOf(keyDown), false);
  if (key != SteerKey::None) input.FeedKey(KeyOf(key), true);
  keyDown = key;
}

void Autopilot::Impl::PressBack(Input& input) {
  input.FeedKey(engine::KeyCode::Escape, true);
  backHeld = true;
  engine::Log::Info(TAG, "presses Back in " + scene);
  nextAction = now + RETRY_PRESS_SECONDS;
}

// Turns the drag camera towards `yaw`, `pitch` (degrees) by moving the finger, the way its
// drag rule maps finger travel to angles; re-grips at the centre near the screen's edge.
void Autopilot::Impl::DragTowards(Input& input, const CameraRotation& camera, float yaw, float pitch) {
  Vector2 screen = ScreenSize();
  Vector2 centre = screen * 0.5f;
  if (!fingerDown) {
    finger = centre;
    fingerDown = true;
    input.FeedTouch(0, TouchPhase::Began, finger);
    return;
  }
  Vector3 angles = camera.transform()->localEulerAngles();
  float s = camera.reversed ? -1.0f : 1.0f;
  float dx = (yaw - Wrap(angles.y)) * screen.x / 180.0f * s;
  float dy = -(pitch - Wrap(angles.x)) * screen.y / 90.0f * s;
  // As far as the screen allows; at its edge with more to turn, lift and set down again at
  // the centre next frame (the drag camera keeps its angles across a new touch).
  Vector2 next{std::clamp(finger.x + dx, screen.x * 0.1f, screen.x * 0.9f),
               std::clamp(finger.y + dy, screen.y * 0.1f, screen.y * 0.9f)};
  const bool stuck = (std::fabs(dx) > 0.5f && next.x == finger.x) || (std::fabs(dy) > 0.5f && next.y == finger.y);
  if (stuck) {
    Lift(input);
    return;
  }
  if (std::fabs(next.x - finger.x) < 0.01f && std::fabs(next.y - finger.y) < 0.01f) return;
  finger = next;
  input.FeedTouch(0, TouchPhase::Moved, finger);
}
