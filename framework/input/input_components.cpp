#include "framework/input/input_components.h"

#include "framework/input/daydream_pointer_to_gaze_object.h"
#include "framework/input/easy_options.h"
#include "framework/input/easy_ui_select.h"
#include "framework/input/gaze_crosshair.h"
#include "framework/input/gaze_interaction.h"
#include "framework/input/gaze_progress_crosshair.h"
#include "framework/input/touch_mouse_as_gaze.h"
#include "framework/input/universal_standalone_input_module.h"
#include "platform/engine/scene/component_registry.h"

namespace Veyra {

void RegisterInputComponents() {
  using engine::ComponentRegistry;
  if (ComponentRegistry::IsRegistered("GazeCrosshair")) return;  // once is enough
  ComponentRegistry::Register<GazeCrosshair>("GazeCrosshair");
  ComponentRegistry::Register<GazeProgressCrosshair>("GazeProgressCrosshair");
  ComponentRegistry::Register<GazeInteraction>("GazeInteraction");
  ComponentRegistry::Register<UniversalStandaloneInputModule>("UniversalStandaloneInputModule");
  ComponentRegistry::Register<TouchMouseAsGaze>("TouchMouseAsGaze");
  ComponentRegistry::Register<Internal::DaydreamPointerToGazeObject>("DaydreamPointerToGazeObject");
  ComponentRegistry::Register<EasyUiSelect>("EasyUiSelect");
  ComponentRegistry::Register<::EasyOptions>("EasyOptions");
}

}  // namespace Veyra
