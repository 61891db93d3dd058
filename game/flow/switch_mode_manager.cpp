#include "game/flow/switch_mode_manager.h"

#include <memory>

#include "framework/ads/universal_ads.h"
#include "framework/vr/ready_vr.h"
#include "framework/vr/universal_vr_viewer.h"
#include "game/flow/application_model.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/text.h"

namespace {
// What the VR system answered; shared with its callbacks, which may come after the scene ended.
struct SwitchAnswer {
  bool answered = false;
  std::string failure;
};
}  // namespace

void SwitchModeManager::Start() { StartCoroutine(OpenNextScene()); }

std::optional<bool> SwitchModeManager::WantedMode() {
  Veyra::UniversalVRViewer* viewer = Veyra::UniversalVRViewer::_instance();
  if (!viewer) return std::nullopt;
  switch (viewer->startMode) {
    case Veyra::UniversalVRViewer::StartMode::On: return true;
    case Veyra::UniversalVRViewer::StartMode::Off: return false;
    case Veyra::UniversalVRViewer::StartMode::KeepCurrent: break;
  }
  return std::nullopt;
}

engine::Routine SwitchModeManager::OpenNextScene() {
  co_await engine::WaitForSeconds(TRANSIT_SECONDS);
  const std::optional<bool> wanted = WantedMode();
  Veyra::VRSystem* vr = Veyra::ReadyVR();
  if (wanted && vr) {
    // The viewer asked at the scene's start, without callbacks; asking again is answered at
    // once when the mode is already right (a switch under way is waited for first), and
    // tells the reason when it is not.
    auto answer = std::make_shared<SwitchAnswer>();
    vr->EnableVR(
        *wanted, [answer](engine::Camera*) { answer->answered = true; },
        [answer](const std::string& why) {
          answer->answered = true;
          answer->failure = why;
        });
    engine::Clock& clock = engine().clock();
    const double until = clock.RealtimeSinceStartup() + SWITCH_WAIT_SECONDS;
    while (!answer->answered && clock.RealtimeSinceStartup() < until) co_await engine::NextFrame();
    // Only a mode that is not the one wanted is a failure: "none" refuses every switch,
    // switching off included, while it is off already.
    if (ApplicationModel::vrEnabled() == *wanted)
      failure_.clear();
    else if (!answer->answered || answer->failure.empty())
      failure_ = TIMED_OUT_TEXT;
    else
      failure_ = answer->failure;
  }
  if (!failure_.empty()) {
    const std::string instead = *wanted ? STAYS_NORMAL_TEXT : STAYS_VR_TEXT;
    const char* stop = !failure_.empty() && failure_.back() == '.' ? " " : ". ";
    engine::Log::Warning("flow", "VR could not be switched " + std::string(*wanted ? "on" : "off") + ": " + failure_ + stop +
                                     instead);
    if (message) message->text = failure_ + "\n" + instead;
    co_await engine::WaitForSeconds(FAILURE_SECONDS);
  }
  if (ApplicationModel::nextScene().empty()) {
    // Reached with no destination (opened out of the flow): the menu is where every flow goes on.
    engine::Log::Warning("flow", "the transit scene has no next scene: opening MainMenu");
    ApplicationModel::nextScene() = "MainMenu";
  }
  if (ApplicationModel::showExperienceAd())
    UniversalAds::LoadExperienceAd(ApplicationModel::nextScene());
  else
    (void)engine::SceneManager::LoadScene(ApplicationModel::nextScene());
}

void SwitchModeManager::VisitFields(engine::FieldVisitor& v) { v.Field("message", message); }
