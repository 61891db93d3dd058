// The autopilot's flight by dragging the view: what the camera shows of the track ahead
// (kept in mind until passed), the target it picks, and the steering towards it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/camera/camera_rotation.h"
#include "game/pilot/autopilot_impl.h"
#include "game/runner/run_source.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/physics/collider.h"

// What the run looks like now from `camera`: the jet, its rectangle, oxygen and what is
// in view ahead; false when there is no run to fly. `speed` is the level's forward speed.
// `sight`: how far ahead it sees (metres; unset: as far as the camera shows).
bool Autopilot::Impl::Look(FlightView& view, float& speed, const engine::Camera& camera, engine::GameObject*& jet,
                            std::optional<RunLook>& run, std::optional<float> sight) {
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

void Autopilot::Impl::Fly(Input& input) {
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

// The view's turn (degrees) that moves the jet across `gap` units: the drift wanted closes
// the gap in about a third of a second; a jet turned by a degrees drifts at
// speed * (a/90)^2, so that is the turn wanted, and the view leads the jet's easing to it.
float Autopilot::Impl::SteerAngle(float gap, float jetTurn, float speed, float lead) {
  float drift = std::clamp(3.0f * gap, -0.5f * speed, 0.5f * speed);
  float wanted = std::copysign(90.0f * std::sqrt(std::fabs(drift) / speed), drift);
  return std::clamp(wanted + lead * (wanted - jetTurn), -70.0f, 70.0f);
}

// What the camera shows of the track: pick-ups and obstacles in front of it, on the
// screen. What it saw once it keeps in mind until the jet has passed it, as a person
// does when the view turns away from an obstacle it is dodging.
void Autopilot::Impl::See(FlightView& view, const engine::Camera& camera) {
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
