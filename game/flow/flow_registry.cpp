#include "game/flow/flow_registry.h"

#include "game/experience/experience_manager.h"
#include "game/flow/application_model.h"
#include "game/flow/background_fader.h"
#include "game/flow/exit_screen_manager.h"
#include "game/flow/exit_vr_manager.h"
#include "game/flow/switch_mode_manager.h"
#include "platform/engine/scene/component_registry.h"

void RegisterFlowComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<SwitchModeManager>("SwitchModeManager");
  ComponentRegistry::Register<BackgroundFader>("BackgroundFader");
  ComponentRegistry::Register<ExitScreenManager>("ExitScreenManager");
  ComponentRegistry::Register<ExitVRManager>("ExitVRManager");
  ComponentRegistry::Register<ExperienceManager>("ExperienceManager");  // the experience scenes are part of the flow
}

