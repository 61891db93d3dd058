// The autopilot's public face and its per-scene choice of what to do each frame; the
// hands (autopilot_input.cpp), menus, flight, VR head and novice each have their own file.
#include "game/pilot/autopilot.h"

#include <algorithm>
#include <string>

#include "game/flow/application_model.h"
#include "game/pilot/autopilot_impl.h"
#include "game/runner/run_summary.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void Autopilot::Impl::EnterScene(Input& input, const std::string& name) {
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

void Autopilot::Impl::Pump(Input& input, double realTime) {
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

Autopilot::Autopilot(AutopilotSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
  impl_->rng.Seed(impl_->settings.seed);
  Impl* impl = impl_.get();
  impl_->subscription = RunEvents::OnRunEnded().Add([impl](const RunSummary& run) {
    ++impl->runsEnded;
    engine::Log::Info(Impl::TAG, "run " + std::to_string(impl->runsEnded) + " ended: score " + std::to_string(run.score) +
                                     ", " + run.cause);
  });
  engine::Log::Info(Impl::TAG, std::string("autopilot on: ") +
                                   (impl_->settings.skill == AutopilotSkill::Novice ? "novice, " : "") +
                                   (impl_->settings.mode == AutopilotMode::VR ? "VR mode, " : "") + "level " + impl_->settings.level +
                                   (impl_->settings.runs ? ", " + std::to_string(*impl_->settings.runs) + " runs" : ", keeps playing"));
}

Autopilot::~Autopilot() { RunEvents::OnRunEnded().Remove(impl_->subscription); }

void Autopilot::Pump(Input& input, int64_t /*frameIndex*/, double realTimeSeconds) { impl_->Pump(input, realTimeSeconds); }

int Autopilot::runsEnded() const { return impl_->runsEnded; }
bool Autopilot::leaving() const { return impl_->Leaving(); }
