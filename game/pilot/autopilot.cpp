#include "game/pilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/vr/ready_vr.h"
#include "game/camera/camera_rotation.h"
#include "game/flow/application_model.h"
#include "game/menu/level_choice.h"
#include "game/pilot/flight_plan.h"
#include "game/pilot/head_pilot.h"
#include "game/pilot/novice_pilot.h"
#include "game/pilot/press_point.h"
#include "game/runner/run_source.h"
#include "game/runner/run_summary.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/services/system_info.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectable.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* TAG = "pilot";
constexpr double SETTLE_SECONDS = 1.0;      // a person looks before pressing
constexpr double GAME_OVER_SECONDS = 1.5;   // and reads the score
constexpr double RETRY_PRESS_SECONDS = 4.0; // a press that changed nothing is tried again
constexpr float ON_TARGET_DEGREES = 2.0f;   // the reticle rests on a button's middle
constexpr double GAZE_GIVE_UP_SECONDS = 8.0; // a dwell that clicked nothing: look away, then again

float Wrap(float a) {
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

Vector2 ScreenSize() { return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())}; }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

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

struct Autopilot::Impl {
  AutopilotSettings settings;
  engine::Rng rng;  // its own stream: the game's random numbers stay as they would be without it
  int subscription = 0;
  int runsEnded = 0;
  int visitsEnded = 0;  // experience scenes left: a visit is an experience level's run

  std::string scene;
  double sceneSince = 0;
  double now = 0;
  double nextAction = 0;  // no press before this time
  std::string lastPress;  // what the last press was for, so a press that did nothing is retried later
  int pressesInScene = 0;

  // Touch 0: at most one phase change per frame, as Input shows each for one frame.
  bool fingerDown = false;
  Vector2 finger;
  bool tapRelease = false;  // the finger is down for a press and lifts next frame
  bool backHeld = false;

  Vector2 target;
  double lookUntil = 0;
  double lastNow = 0;
  float dt = 0;  // seconds since the last pump
  HeadPilot head{engine::SystemInfo::supportsGyroscope()};
  std::string gazeAt;      // the button the head is turned to
  double gazeOnSince = 0;  // the reticle has rested on it since
  double gazeAwayUntil = 0;  // looking away after a dwell that clicked nothing

  float lookYaw = 0, lookPitch = 0;
  double lookTurnAt = 0;

  NovicePilot novice;
  SteerKey keyDown = SteerKey::None;  // the arrow key the novice holds
  bool noviceSeenJet = false;          // where it last saw the jet, and how fast it drifts
  Vector2 noviceLastJet, noviceDrift;

  [[nodiscard]] bool Leaving() const { return settings.runs && runsEnded + visitsEnded >= *settings.runs; }

  void Lift(Input& input) {
    if (fingerDown) input.FeedTouch(0, TouchPhase::Ended, finger);
    fingerDown = false;
    tapRelease = false;
  }

  // A press: down now, up next frame, at the button's centre.
  bool Press(Input& input, const std::string& name, double waitAfter = RETRY_PRESS_SECONDS) {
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

  static engine::KeyCode KeyOf(SteerKey key) {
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
  void HoldKey(Input& input, SteerKey key) {
    if (key == keyDown) return;
    if (keyDown != SteerKey::None) input.FeedKey(KeyOf(keyDown), false);
    if (key != SteerKey::None) input.FeedKey(KeyOf(key), true);
    keyDown = key;
  }

  void PressBack(Input& input) {
    input.FeedKey(engine::KeyCode::Escape, true);
    backHeld = true;
    engine::Log::Info(TAG, "presses Back in " + scene);
    nextAction = now + RETRY_PRESS_SECONDS;
  }

  // Turns the drag camera towards `yaw`, `pitch` (degrees) by moving the finger, the way its
  // drag rule maps finger travel to angles; re-grips at the centre near the screen's edge.
  void DragTowards(Input& input, const CameraRotation& camera, float yaw, float pitch) {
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

  void Menu(Input& input) {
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
  std::string LevelButton() const {
    std::string button;
    engine::ForEachGameObject([&](engine::GameObject* go) {
      if (!button.empty() || !go->IsAlive() || !go->activeInHierarchy()) return;
      const LevelChoice* level = go->GetComponent<LevelChoice>();
      if (level && level->OpensLevel() == settings.level) button = go->name;
    });
    return button;
  }

  // Turns the head until the reticle rests on the button `name` and holds it there, so the
  // gaze dwell clicks it. A dwell that clicks nothing for a long while is given up: it looks
  // away and comes back, as a person would. False when no such button is shown.
  bool Gaze(Input& input, const std::string& name) {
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

  void MenuVR(Input& input) {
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

  // What the run looks like now from `camera`: the jet, its rectangle, oxygen and what is
  // in view ahead; false when there is no run to fly. `speed` is the level's forward speed.
  // `sight`: how far ahead it sees (metres; unset: as far as the camera shows).
  bool Look(FlightView& view, float& speed, const engine::Camera& camera, engine::GameObject*& jet,
            std::optional<RunLook>& run, std::optional<float> sight = std::nullopt) {
    auto* player = engine::GameObject::Find("Player");
    if (!player) return false;
    FlightTuning tuning;
    // The jet's hit volumes are what must miss the obstacles: plan for the jet, which sits
    // below and ahead of the player object, in the player's rectangle shifted by as much.
    const Vector3 playerAt = player->transform()->position();
    jet = engine::GameObject::Find("PlayerJet");
    view.player = jet ? jet->transform()->position() : playerAt;
    const Vector2 offset{view.player.x - playerAt.x, view.player.y - playerAt.y};
    float targetSpeed = 0;
    run.reset();
    if (const RunSource* source = player->GetComponent<RunSource>()) {
      run = source->Look();
      view.minBounds = run->minBounds;
      view.maxBounds = run->maxBounds;
      view.oxygen = run->oxygen;
      // Look further ahead the faster the track comes: about a second and a half of it.
      targetSpeed = run->levelSpeed;
      tuning.obstacleHorizon = std::max(tuning.obstacleHorizon, 1.5f * targetSpeed);
    }
    view.minBounds = view.minBounds + offset;
    view.maxBounds = view.maxBounds + offset;
    See(view, camera);
    if (sight) {
      LimitSight(view, *sight);
      tuning.obstacleHorizon = tuning.pickupHorizon = *sight;
    }
    target = ChooseTarget(view, target, tuning);
    speed = targetSpeed > 0 ? targetSpeed : 20.0f;
    return true;
  }

  void Fly(Input& input) {
    if (Press(input, "ResumeButton")) return;  // paused: play on
    auto* cameraObject = engine::GameObject::FindWithTag("MainCamera");
    auto* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    auto* rotation = engine::FindObjectOfType<CameraRotation>();
    if (!camera || !rotation || !rotation->isActiveAndEnabled()) {
      Lift(input);  // boost, pause or game over: the view does not turn now
      return;
    }
    FlightView view;
    float speed = 0;
    engine::GameObject* jet = nullptr;
    std::optional<RunLook> run;
    if (!Look(view, speed, *camera, jet, run)) {
      Lift(input);
      return;
    }
    // The jet drifts sideways by its own turn, which eases after the view's: aim the view so
    // the jet's turn gives a drift that closes the gap without overshooting it.
    Vector3 jetAngles = jet ? jet->transform()->localEulerAngles() : rotation->transform()->localEulerAngles();
    float yaw = SteerAngle(target.x - view.player.x, Wrap(jetAngles.y), speed);
    // Climbs and dives stay gentle: the flight box is only a few units high, and a view
    // pitched far up or down shows a player nothing of the track ahead.
    float pitch = std::clamp(-SteerAngle(target.y - view.player.y, -Wrap(jetAngles.x), speed), -MAX_PITCH, MAX_PITCH);
    DragTowards(input, *rotation, yaw, pitch);
  }

  // As a first-time player: it picks where to fly from what is near ahead only, wants the view
  // turned that way (more the further off) and taps the arrow keys towards it, each tap a
  // reaction time after it saw why (NovicePilot). No finger and no mouse in a run.
  void FlyNovice(Input& input) {
    if (Press(input, "ResumeButton")) return;  // the pause panel is a menu: a click is fine there
    auto* cameraObject = engine::GameObject::FindWithTag("MainCamera");
    auto* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    auto* rotation = engine::FindObjectOfType<CameraRotation>();
    FlightView view;
    float speed = 0;
    engine::GameObject* jet = nullptr;
    std::optional<RunLook> run;
    if (!camera || !rotation || !rotation->isActiveAndEnabled() ||
        !Look(view, speed, *camera, jet, run, novice.tuning().sightDistance)) {
      // Boost, pause or game over: the view does not turn now; hands off the keys.
      HoldKey(input, SteerKey::None);
      novice.Reset();
      noviceSeenJet = false;
      noviceDrift = Vector2{};
      return;
    }
    // It judges the jet's drift from how it moved on the screen of late.
    const Vector2 jetAt{view.player.x, view.player.y};
    if (noviceSeenJet && dt > 0) {
      const Vector2 moved = (jetAt - noviceLastJet) * (1.0f / dt);
      const float k = std::min(1.0f, dt / 0.1f);
      noviceDrift = noviceDrift + (moved - noviceDrift) * k;
    }
    noviceLastJet = jetAt;
    noviceSeenJet = true;
    const ViewTurn want = WantedTurn(target, jetAt, noviceDrift, novice.tuning());
    const float wantYaw = want.yaw, wantPitch = want.pitch;
    const Vector3 viewAngles = rotation->transform()->localEulerAngles();
    const SteerWish wish = WishFor(wantYaw, wantPitch, Wrap(viewAngles.y), Wrap(viewAngles.x), novice.tuning());
    HoldKey(input, novice.Step(now, wish));
  }

  // In a headset: the jet climbs and dives with the head's pitch (doubled by the pivot, so
  // the head pitches half as far) and turns with the head's sideways tilt, the yaw the
  // phone's tilt gives; the head itself keeps looking ahead.
  void FlyVR(Input& input) {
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

  // The view's turn (degrees) that moves the jet across `gap` units: the drift wanted closes
  // the gap in about a third of a second; a jet turned by a degrees drifts at
  // speed * (a/90)^2, so that is the turn wanted, and the view leads the jet's easing to it.
  static constexpr float MAX_PITCH = 35.0f;
  static constexpr float MAX_VR_TURN = 70.0f;
  // The phone's tilt reaches the jet through the accelerometer's easing: lead it more.
  static constexpr float VR_TURN_LEAD = 1.2f;

  static float SteerAngle(float gap, float jetTurn, float speed, float lead = 0.6f) {
    float drift = std::clamp(3.0f * gap, -0.5f * speed, 0.5f * speed);
    float wanted = std::copysign(90.0f * std::sqrt(std::fabs(drift) / speed), drift);
    return std::clamp(wanted + lead * (wanted - jetTurn), -70.0f, 70.0f);
  }

  // What the camera shows of the track: pick-ups and obstacles in front of it, on the
  // screen. What it saw once it keeps in mind until the jet has passed it, as a person
  // does when the view turns away from an obstacle it is dodging.
  void See(FlightView& view, const engine::Camera& camera) {
    static const std::pair<const char*, SeenThing::Kind> TAGS[] = {
        {"Obstacle", SeenThing::Kind::Obstacle}, {"Coin", SeenThing::Kind::Coin}, {"Oxygen", SeenThing::Kind::Oxygen},
        {"Boost", SeenThing::Kind::Boost},       {"Magnet", SeenThing::Kind::Magnet}};
    Vector2 screen = ScreenSize();
    std::vector<int64_t> stillKnown;
    for (const auto& [tag, kind] : TAGS) {
      for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(tag)) {
        SeenThing thing;
        thing.kind = kind;
        auto* collider = go->GetComponent<engine::Collider>();
        if (collider && collider->enabled()) {
          engine::Bounds b = collider->bounds();
          thing.min = b.min();
          thing.max = b.max();
        } else if (kind == SeenThing::Kind::Obstacle) {
          continue;  // a disabled hit volume hits nothing
        } else {
          Vector3 p = go->transform()->position();
          thing.min = p - Vector3{0.5f, 0.5f, 0.5f};
          thing.max = p + Vector3{0.5f, 0.5f, 0.5f};
        }
        if (thing.max.z < view.player.z - 1) continue;  // passed: out of mind too
        const int64_t id = go->GetInstanceID();
        bool known = std::find(known_.begin(), known_.end(), id) != known_.end();
        if (!known) {
          // In view: in front of the camera and on the screen, or just beside it for a wide box.
          Vector3 onScreen = camera.WorldToScreenPoint((thing.min + thing.max) * 0.5f);
          known = onScreen.z > 0 && onScreen.x >= -screen.x * 0.5f && onScreen.x <= screen.x * 1.5f &&
                  onScreen.y >= -screen.y * 0.5f && onScreen.y <= screen.y * 1.5f;
        }
        if (!known) continue;
        stillKnown.push_back(id);
        view.things.push_back(thing);
      }
    }
    known_ = std::move(stillKnown);
  }
  std::vector<int64_t> known_;  // ids of what it saw and has not passed yet

  void GameOver(Input& input, bool vr) {
    if (now - sceneSince < GAME_OVER_SECONDS || now < nextAction) {
      if (vr) head.Tilt(input, 0, dt);
      return;
    }
    const char* button = Leaving() ? "MenuButton" : "RetryButton";
    if (vr ? !Gaze(input, button) : !Press(input, button)) {
      if (vr) head.Tilt(input, 0, dt);
    }
  }

  void Exit(Input& input, bool vr) {
    if (now - sceneSince < SETTLE_SECONDS || now < nextAction) {
      if (vr) head.Feed(input);
      return;
    }
    const char* button = Leaving() ? "YesButton" : "NoButton";
    if (vr ? !Gaze(input, button) : !Press(input, button)) {
      if (vr) head.Feed(input);
    }
  }

  void ExperienceVR(Input& input) {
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

  void Experience(Input& input) {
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

  void EnterScene(Input& input, const std::string& name) {
    Lift(input);
    HoldKey(input, SteerKey::None);
    novice.Reset();
    noviceSeenJet = false;
    noviceDrift = Vector2{};
    if (StartsWith(scene, "Experience")) {
      ++visitsEnded;
      engine::Log::Info(TAG, "visit " + std::to_string(visitsEnded) + " of " + scene + " ended");
    }
    scene = name;
    sceneSince = now;
    nextAction = now + SETTLE_SECONDS;
    pressesInScene = 0;
    lookUntil = 0;
    lookTurnAt = 0;
    target = Vector2{};
    known_.clear();
    gazeAt.clear();
    gazeOnSince = 0;
    gazeAwayUntil = 0;
  }

  void Pump(Input& input, double realTime) {
    dt = static_cast<float>(std::clamp(realTime - lastNow, 0.0, 0.25));
    lastNow = realTime;
    now = realTime;
    if (backHeld) {
      input.FeedKey(engine::KeyCode::Escape, false);
      backHeld = false;
    }
    engine::Engine* e = engine::Engine::CurrentOrNull();
    engine::Scene* active = e ? e->ActiveScene() : nullptr;
    std::string name = active ? active->name : "";
    if (name != scene) {
      EnterScene(input, name);
      return;
    }
    if (tapRelease) {
      Lift(input);
      return;
    }
    const bool vr = ApplicationModel::vrEnabled();
    if (name == "MainMenu") vr ? MenuVR(input) : Menu(input);
    else if (name == "GameplayMode") {
      if (vr) FlyVR(input);
      else if (settings.skill == AutopilotSkill::Novice) FlyNovice(input);
      else Fly(input);
    }
    else if (name == "GamePlayGameOver") GameOver(input, vr);
    else if (name == "ExitScreen") Exit(input, vr);
    else if (StartsWith(name, "Experience")) vr ? ExperienceVR(input) : Experience(input);
    else if (vr) head.Feed(input);  // a transit scene: the head stays where it is
  }
};

Autopilot::Autopilot(AutopilotSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
  impl_->rng.Seed(impl_->settings.seed);
  Impl* impl = impl_.get();
  impl_->subscription = RunEvents::OnRunEnded().Add([impl](const RunSummary& run) {
    ++impl->runsEnded;
    engine::Log::Info(TAG, "run " + std::to_string(impl->runsEnded) + " ended: score " + std::to_string(run.score) +
                               ", " + run.cause);
  });
  engine::Log::Info(TAG, std::string("autopilot on: ") +
                             (impl_->settings.skill == AutopilotSkill::Novice ? "novice, " : "") +
                             (impl_->settings.mode == AutopilotMode::VR ? "VR mode, " : "") + "level " + impl_->settings.level +
                             (impl_->settings.runs ? ", " + std::to_string(*impl_->settings.runs) + " runs" : ", keeps playing"));
}

Autopilot::~Autopilot() { RunEvents::OnRunEnded().Remove(impl_->subscription); }

void Autopilot::Pump(Input& input, int64_t /*frameIndex*/, double realTimeSeconds) { impl_->Pump(input, realTimeSeconds); }

int Autopilot::runsEnded() const { return impl_->runsEnded; }
bool Autopilot::leaving() const { return impl_->Leaving(); }
