/*
 * Holds the destination of a mode switch in statics, which outlive the scene that asked for it.
 * Both switch methods store the destination before they request the transit scene, so it is in
 * place whenever that scene starts. A second switch simply replaces the first one's values.
 */
#include "game/flow/application_model.h"

#include "framework/core/vy_api.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/scene/scene_manager.h"

std::string ApplicationModel::nextScene;
bool ApplicationModel::showExperienceAd = false;

bool ApplicationModel::vrEnabled() {
  // Without a root there is no VR system to ask; asking the accessor would only log.
  if (!Veyra::VyApi::IsInitDone()) return false;
  Veyra::VRSystem* vr = Veyra::VyApi::VR();
  return vr && vr->IsVREnabled();
}

void ApplicationModel::SwitchToVR(const std::string& next, bool showXPAd) {
  nextScene = next;
  showExperienceAd = showXPAd;
  (void)engine::SceneManager::LoadScene("SwitchToVR");
}

void ApplicationModel::SwitchToNormal(const std::string& next, bool showXPAd) {
  nextScene = next;
  showExperienceAd = showXPAd;
  (void)engine::SceneManager::LoadScene("SwitchToNormal");
}

void ApplicationModel::ResetProcessState() {
  nextScene.clear();
  showExperienceAd = false;
}
