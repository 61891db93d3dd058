/*
 * Answers the runner's questions by forwarding them to the framework's settings, VR and input
 * objects. Each call looks its object up afresh through Ready and falls back to a neutral answer
 * when it is null, so nothing is cached from before the framework started.
 */
#include "game/runner/game_services.h"

#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/input/control_input.h"
#include "framework/input/universal_input.h"
#include "framework/vr/vr_system.h"

namespace GameServices {

namespace {
// Asking VyApi before its root exists would try (and fail, logged) to initialise it.
bool Ready() { return Veyra::VyApi::IsInitDone(); }
}  // namespace

bool IsDaydreamBuild() {
  // Before initialisation this yields false, so callers such as DaydreamTutorial::Start then
  // behave as in an ordinary build.
  Veyra::Settings* s = Ready() ? Veyra::VyApi::Settings() : nullptr;
  return s && s->HasBuildFlag("DAYDREAM");
}

bool VRSystemEnabled() {
  Veyra::VRSystem* vr = Ready() ? Veyra::VyApi::VR() : nullptr;
  return vr && vr->IsVREnabled();
}

bool BackPressedThisFrame() {
  Veyra::ControlInput* input = Ready() ? Veyra::VyApi::Input() : nullptr;
  return input && input->GetButtonDown(Veyra::UniversalInput::BACK);
}

void EnableReticle(bool turnOn) {
  if (Veyra::VRSystem* vr = Ready() ? Veyra::VyApi::VR() : nullptr) vr->EnableReticle(turnOn);
}

std::optional<std::string> Variable(const std::string& name) {
  Veyra::Settings* s = Ready() ? Veyra::VyApi::Settings() : nullptr;
  if (!s) return std::nullopt;
  return s->GetVariable(name);
}

}  // namespace GameServices
