#include "game/flow/application_model.h"

#include "framework/core/vy_api.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/scene/scene_manager.h"

namespace {

// What ApplicationModel keeps for one run, held by the engine.
struct ApplicationModelState final : engine::EngineService {
  std::string nextScene{};
  bool showExperienceAd = false;
};

ApplicationModelState& ApplicationModelStateOf() { return engine::Engine::Current().Service<ApplicationModelState>(); }

}  // namespace

std::string& ApplicationModel::nextScene() { return ApplicationModelStateOf().nextScene; }
bool& ApplicationModel::showExperienceAd() { return ApplicationModelStateOf().showExperienceAd; }

bool ApplicationModel::vrEnabled() {
  // Without a root there is no VR system to ask; asking the accessor would only log.
  if (!Veyra::VyApi::IsInitDone()) return false;
  Veyra::VRSystem* vr = Veyra::VyApi::VR();
  return vr && vr->IsVREnabled();
}

void ApplicationModel::SwitchToVR(const std::string& next, bool showXPAd) {
  nextScene() = next;
  showExperienceAd() = showXPAd;
  (void)engine::SceneManager::LoadScene("SwitchToVR");
}

void ApplicationModel::SwitchToNormal(const std::string& next, bool showXPAd) {
  nextScene() = next;
  showExperienceAd() = showXPAd;
  (void)engine::SceneManager::LoadScene("SwitchToNormal");
}
