// RegisterCoreComponents: the core's scene component types by name.
#include "framework/core/core_components.h"

#include "framework/core/orrery.h"
#include "framework/core/pq.h"
#include "framework/core/settings.h"
#include "framework/core/startup_ui.h"
#include "framework/core/vy_api.h"
#include "framework/input/control_input.h"
#include "framework/input/input_components.h"
#include "framework/vr/vr_components.h"
#include "platform/engine/scene/component_registry.h"

namespace Veyra {

void RegisterCoreComponents() {
  using engine::ComponentRegistry;
  if (ComponentRegistry::IsRegistered("VyApi")) return;  // once is enough
  ComponentRegistry::Register<VyApi>("VyApi");
  ComponentRegistry::Register<PQ>("PQ");
  ComponentRegistry::Register<Settings>("Settings");
  ComponentRegistry::Register<ControlInput>("ControlInput");
  RegisterVRComponents();
  ComponentRegistry::Register<Orrery>("Orrery");
  ComponentRegistry::Register<CrossPromoService>("CrossPromoService");
  ComponentRegistry::Register<StartupUI>("StartupUI");
  RegisterInputComponents();
}

}  // namespace Veyra
