#include "game/look/look_registry.h"

#include "game/look/fish_swim.h"
#include "game/look/graphic_color_sink.h"
#include "game/look/jelly_pulse.h"
#include "game/look/model_mesh.h"
#include "game/look/panorama_sky.h"
#include "game/look/pickup_spin.h"
#include "game/look/scroll_with_track.h"
#include "game/look/sway.h"
#include "game/look/tiled_floor.h"
#include "game/look/underwater_look.h"
#include "platform/engine/media/media_components.h"
#include "platform/engine/scene/component_registry.h"

void RegisterLookComponents() {
  using engine::ComponentRegistry;
  if (ComponentRegistry::IsRegistered("ModelMesh")) return;
  // The look's prefabs are made of the engine's renderers, lights and colliders.
  engine::RegisterMediaComponents();
  RegisterGraphicColorSink();
  ComponentRegistry::Register<ModelMesh>("ModelMesh");
  ComponentRegistry::Register<PickupSpin>("PickupSpin");
  ComponentRegistry::Register<Sway>("Sway");
  ComponentRegistry::Register<TiledFloor>("TiledFloor");
  ComponentRegistry::Register<ScrollWithTrack>("ScrollWithTrack");
  ComponentRegistry::Register<FishSwim>("FishSwim");
  ComponentRegistry::Register<UnderwaterLook>("UnderwaterLook");
  ComponentRegistry::Register<PanoramaSky>("PanoramaSky");
  ComponentRegistry::Register<JellyPulse>("JellyPulse");
}

