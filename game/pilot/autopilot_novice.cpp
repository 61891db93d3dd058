// The autopilot as a first-time player in a run: short sight, late reactions and arrow-key
// taps (NovicePilot decides the taps; this feeds it what it sees).
#include <algorithm>

#include "game/camera/camera_rotation.h"
#include "game/pilot/autopilot_impl.h"
#include "game/runner/run_source.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"

// As a first-time player: it picks where to fly from what is near ahead only, wants the view
// turned that way (more the further off) and taps the arrow keys towards it, each tap a
// reaction time after it saw why (NovicePilot). No finger and no mouse in a run.
void Autopilot::Impl::FlyNovice(Input& input) {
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
