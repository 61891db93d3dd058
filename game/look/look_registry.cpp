#include "game/look/look_registry.h"

#include "game/look/model_mesh.h"
#include "game/look/pickup_spin.h"
#include "game/look/sway.h"
#include "platform/engine/media/media_components.h"
#include "platform/engine/scene/component_registry.h"

void RegisterLookComponents() {
  using engine::ComponentRegistry;
  if (ComponentRegistry::IsRegistered("ModelMesh")) return;
  // The look's prefabs are made of the engine's renderers, lights and colliders.
  engine::RegisterMediaComponents();
  ComponentRegistry::Register<ModelMesh>("ModelMesh");
  ComponentRegistry::Register<PickupSpin>("PickupSpin");
  ComponentRegistry::Register<Sway>("Sway");
}

void ResetLookProcessState() { ModelMesh::ResetProcessState(); }
