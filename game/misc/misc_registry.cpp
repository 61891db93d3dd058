#include "game/misc/misc_registry.h"

#include "game/camera/camera_pivot.h"
#include "game/camera/camera_rotation.h"
#include "game/misc/build_switches.h"
#include "game/misc/button_click_sound.h"
#include "game/misc/debug_menu.h"
#include "game/misc/fps_hud.h"
#include "game/misc/horizontal_tilt_headtracking.h"
#include "game/misc/message_pop_up.h"
#include "game/misc/pop_up_manager.h"
#include "game/misc/transform_follow.h"
#include "game/misc/ui_positioner.h"
#include "game/misc/vr_pause_script.h"
#include "game/misc/vr_canvas_placement.h"
#include "game/misc/vr_text.h"
#include "platform/engine/scene/component_registry.h"

void RegisterMiscComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<CameraRotation>("CameraRotation");
  ComponentRegistry::Register<CameraPivot>("CameraPivot");
  ComponentRegistry::Register<HorizontalTiltHeadtracking>("HorizontalTiltHeadtracking");
  ComponentRegistry::Register<VrPauseScript>("VrPauseScript");
  ComponentRegistry::Register<RecenteringDialog>("RecenteringDialog");
  ComponentRegistry::Register<CanvasActivation>("CanvasActivation");
  ComponentRegistry::Register<DisableOnStart>("DisableOnStart");
  ComponentRegistry::Register<UIPositioner>("UIPositioner");
  ComponentRegistry::Register<TransformFollow>("TransformFollow");
  ComponentRegistry::Register<FPSHud>("FPSHud");
  ComponentRegistry::Register<DebugMenu>("DebugMenu");
  ComponentRegistry::Register<MessagePopUp>("MessagePopUp");
  ComponentRegistry::Register<PopUpManager>("PopUpManager");
  ComponentRegistry::Register<ButtonClickSound>("ButtonClickSound");
  ComponentRegistry::Register<VRCanvasPlacement>("VRCanvasPlacement");
  ComponentRegistry::Register<VRText>("VRText");
}

// The misc behaviours keep no process-wide state.
