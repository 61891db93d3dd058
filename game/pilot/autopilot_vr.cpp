// The autopilot in a headset: it works buttons by turning the head until the reticle rests
// on one and dwelling there, flies by the head's pitch and sideways tilt, and looks around
// the experience scenes.
#include <algorithm>
#include <cmath>

#include "framework/vr/ready_vr.h"
#include "game/pilot/autopilot_impl.h"
#include "game/runner/run_source.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectable.h"

namespace {

constexpr float ON_TARGET_DEGREES = 2.0f;   // the reticle rests on a button's middle
constexpr double GAZE_GIVE_UP_SECONDS = 8.0; // a dwell that clicked nothing: look away, then again

// The camera VR renders from (the head), or null outside VR.
engine::Camera* VRCamera() {
  Veyra::VRSystem* vr = Veyra::ReadyVR();
  return vr ? vr->GetVRCamera() : nullptr;
}

// The middle of a shown, interactable UI element named `name`, in the world.
std::optional<Vector3> ButtonCentre(const std::string& name) {
  std::optional<Vector3> found;
  engine::ForEachGameObject([&](engine::GameObject* go) {
    if (found || !go->IsAlive() || go->name != name || !go->activeInHierarchy()) return;
    if (auto* selectable = go->GetComponent<engine::Selectable>(); selectable && !selectable->IsInteractable()) return;
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) return;
    Vector3 sum;
    for (const Vector3& corner : rect->GetWorldCorners()) sum = sum + corner;
    found = sum * 0.25f;
  });
  return found;
}

}  // namespace

// Turns the head until the reticle rests on the button `name` and holds it there, so the
// gaze dwell clicks it. A dwell that clicks nothing for a long while is given up: it looks
// away and comes back, as a person would. False when no such button is shown.
bool Autopilot::Impl::Gaze(Input& input, const std::string& name) {
  engine::Camera* camera = VRCamera();
  std::optional<Vector3> centre = ButtonCentre(name);
  if (!camera || !centre) return false;
  if (gazeAt != name) {
    gazeAt = name;
    gazeOnSince = 0;
    engine::Log::Info(TAG, "looks at " + name + " in " + scene);
  }
  LookAngles wanted = AnglesOf(*centre - camera->transform()->position());
  if (now < gazeAwayUntil) wanted.yaw += 40;
  const float off = head.TurnTowards(input, *camera, wanted, dt);
  if (off > ON_TARGET_DEGREES || now < gazeAwayUntil) {
    gazeOnSince = 0;
  } else if (gazeOnSince == 0) {
    gazeOnSince = now;
  } else if (now - gazeOnSince > GAZE_GIVE_UP_SECONDS) {
    engine::Log::Warning(TAG, "dwelt on " + name + " in " + scene + " without a click: looks away and again");
    gazeAwayUntil = now + 1.5;
    gazeOnSince = 0;
  }
  return true;
}

void Autopilot::Impl::MenuVR(Input& input) {
  if (now < nextAction) {
    head.Feed(input);
    return;
  }
  if (Leaving()) {
    PressBack(input);  // leaves VR for the menu on the screen
    return;
  }
  const std::string button = LevelButton();
  if (button.empty() || !Gaze(input, button)) head.Feed(input);
}

// In a headset: the jet climbs and dives with the head's pitch (doubled by the pivot, so
// the head pitches half as far) and turns with the head's sideways tilt, the yaw the
// phone's tilt gives; the head itself keeps looking ahead.
void Autopilot::Impl::FlyVR(Input& input) {
  engine::Camera* camera = VRCamera();
  FlightView view;
  float speed = 0;
  engine::GameObject* jet = nullptr;
  std::optional<RunLook> run;
  if (!camera || !Look(view, speed, *camera, jet, run) || !jet) {
    head.Tilt(input, 0, dt);
    return;
  }
  const Vector3 jetAngles = jet->transform()->localEulerAngles();
  // The tilt banks the whole view by as much as it turns the jet.
  const float yaw =
      std::clamp(SteerAngle(target.x - view.player.x, Wrap(jetAngles.y), speed, VR_TURN_LEAD), -MAX_VR_TURN, MAX_VR_TURN);
  const float pitch = std::clamp(-SteerAngle(target.y - view.player.y, -Wrap(jetAngles.x), speed), -MAX_PITCH, MAX_PITCH);
  // The jet's yaw is the tilt sensitivity times the tilt's sideways share of gravity, in
  // quarter turns: the roll that gives the yaw wanted.
  const float sensitivity = run ? run->tiltSensitivity : 2.0f;
  const float share = std::clamp(yaw / (std::max(sensitivity, 0.1f) * 90.0f), -0.9f, 0.9f);
  head.TurnLocalTowards(input, *camera, {0, pitch * 0.5f}, dt);
  head.Tilt(input, std::asin(share) * engine::RAD2DEG, dt);
}

void Autopilot::Impl::ExperienceVR(Input& input) {
  if (lookUntil == 0) lookUntil = now + rng.Range(4.0f, 8.0f);
  engine::Camera* camera = VRCamera();
  if (now < lookUntil && camera) {
    if (now >= lookTurnAt) {
      lookYaw = rng.Range(-120.0f, 120.0f);
      lookPitch = rng.Range(-30.0f, 30.0f);
      lookTurnAt = now + rng.Range(1.0f, 2.5f);
    }
    (void)head.TurnTowards(input, *camera, {lookYaw, lookPitch}, dt);
    return;
  }
  if (!Gaze(input, "MenuButton")) head.Tilt(input, 0, dt);
}
