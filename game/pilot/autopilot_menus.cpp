// The autopilot on the screens between runs: the menu (its level's button, the mode, Back
// once its runs are done), game over, the exit question and the experience scenes.
#include <algorithm>

#include "game/camera/camera_rotation.h"
#include "game/menu/level_choice.h"
#include "game/pilot/autopilot_impl.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"

namespace {

constexpr double GAME_OVER_SECONDS = 1.5;   // and reads the score

}  // namespace

void Autopilot::Impl::Menu(Input& input) {
  if (now < nextAction) return;
  if (Leaving()) {
    PressBack(input);
    return;
  }
  if (Press(input, settings.mode == AutopilotMode::VR ? "VRButton" : "NormalButton")) return;
  const std::string button = LevelButton();
  if (button.empty() || !Press(input, button, SETTLE_SECONDS)) {
    if (pressesInScene == 0 && now - sceneSince > 5)
      engine::Log::Warning(TAG, "no button for the level '" + settings.level + "' in the menu");
    nextAction = now + RETRY_PRESS_SECONDS;
  }
}

// The level's button: the object whose level choice opens the level.
std::string Autopilot::Impl::LevelButton() const {
  std::string button;
  engine::ForEachGameObject([&](engine::GameObject* go) {
    if (!button.empty() || !go->IsAlive() || !go->activeInHierarchy()) return;
    const LevelChoice* level = go->GetComponent<LevelChoice>();
    if (level && level->OpensLevel() == settings.level) button = go->name;
  });
  return button;
}

void Autopilot::Impl::GameOver(Input& input, bool vr) {
  if (now - sceneSince < GAME_OVER_SECONDS || now < nextAction) {
    if (vr) head.Tilt(input, 0, dt);
    return;
  }
  const char* button = Leaving() ? "MenuButton" : "RetryButton";
  if (vr ? !Gaze(input, button) : !Press(input, button)) {
    if (vr) head.Tilt(input, 0, dt);
  }
}

void Autopilot::Impl::Exit(Input& input, bool vr) {
  if (now - sceneSince < SETTLE_SECONDS || now < nextAction) {
    if (vr) head.Feed(input);
    return;
  }
  const char* button = Leaving() ? "YesButton" : "NoButton";
  if (vr ? !Gaze(input, button) : !Press(input, button)) {
    if (vr) head.Feed(input);
  }
}

void Autopilot::Impl::Experience(Input& input) {
  if (lookUntil == 0) lookUntil = now + rng.Range(4.0f, 8.0f);
  if (now < lookUntil) {
    auto* rotation = engine::FindObjectOfType<CameraRotation>();
    if (!rotation || !rotation->isActiveAndEnabled()) return;
    if (now >= lookTurnAt) {
      lookYaw = rng.Range(-120.0f, 120.0f);
      lookPitch = rng.Range(-30.0f, 30.0f);
      lookTurnAt = now + rng.Range(1.0f, 2.5f);
    }
    // Ease towards the chosen angles, as a slow look around rather than a jump.
    Vector3 angles = rotation->transform()->localEulerAngles();
    float yaw = Wrap(angles.y) + std::clamp(Wrap(lookYaw - Wrap(angles.y)), -1.5f, 1.5f);
    float pitch = Wrap(angles.x) + std::clamp(lookPitch - Wrap(angles.x), -1.0f, 1.0f);
    DragTowards(input, *rotation, yaw, pitch);
    return;
  }
  if (fingerDown) {
    Lift(input);
    return;
  }
  if (now >= nextAction) (void)Press(input, "MenuButton");
}
