#include "framework/input/input_components.h"

#include "framework/input/gaze_crosshair.h"
#include "platform/engine/scene/component_registry.h"

namespace Veyra {

void RegisterInputComponents() {
  using engine::ComponentRegistry;
  if (ComponentRegistry::IsRegistered("GazeCrosshair")) return;  // once is enough
  ComponentRegistry::Register<GazeCrosshair>("GazeCrosshair");
}

}  // namespace Veyra
