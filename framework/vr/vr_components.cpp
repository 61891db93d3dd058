#include "framework/vr/vr_components.h"

#include "framework/vr/center_view_direction_vr.h"
#include "framework/vr/gvr_manager.h"
#include "framework/vr/gyro_camera.h"
#include "framework/vr/no_gyro_head_tracking.h"
#include "framework/vr/touch_mouse_camera.h"
#include "framework/vr/track_position.h"
#include "framework/vr/universal_vr_viewer.h"
#include "framework/vr/vr_emulator_input.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/scene/component_registry.h"

namespace Veyra {

void RegisterVRComponents() {
  using engine::ComponentRegistry;
  if (ComponentRegistry::IsRegistered("CenterViewDirectionVR")) return;  // once is enough
  if (!ComponentRegistry::IsRegistered("VRSystem")) ComponentRegistry::Register<VRSystem>("VRSystem");
  if (!ComponentRegistry::IsRegistered("UniversalVRViewer"))
    ComponentRegistry::Register<UniversalVRViewer>("UniversalVRViewer");
  ComponentRegistry::Register<CenterViewDirectionVR>("CenterViewDirectionVR");
  ComponentRegistry::Register<GvrManager>("GvrManager");
  ComponentRegistry::Register<GvrControllerSettings>("GvrControllerSettings");
  ComponentRegistry::Register<GvrControllerTransformManager>("GvrControllerTransformManager");
  ComponentRegistry::Register<NoGyroHeadTracking>("NoGyroHeadTracking");
  ComponentRegistry::Register<GyroCamera>("GyroCamera");
  ComponentRegistry::Register<TouchMouseCamera>("TouchMouseCamera");
  ComponentRegistry::Register<VREmulatorInput>("VREmulatorInput");
  ComponentRegistry::Register<TrackPosition>("TrackPosition");
}

}  // namespace Veyra
