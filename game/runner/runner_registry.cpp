#include "game/runner/runner_registry.h"

#include "game/runner/daydream_tutorial.h"
#include "game/runner/endless_runner_manager.h"
#include "game/runner/hit_collider_script.h"
#include "game/runner/magnet_collider.h"
#include "game/runner/module_controller.h"
#include "game/runner/player_controller.h"
#include "game/runner/power_up_collider.h"
#include "game/runner/run_summary.h"
#include "game/runner/shark_attack_trigger.h"
#include "game/runner/track_physics_layers.h"
#include "platform/engine/scene/component_registry.h"

void RegisterRunnerComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<PlayerController>("PlayerController");
  ComponentRegistry::Register<EndlessRunnerManager>("EndlessRunnerManager");
  ComponentRegistry::Register<ModuleController>("ModuleController");
  ComponentRegistry::Register<PowerUpCollider>("PowerUpCollider");
  ComponentRegistry::Register<MagnetCollider>("MagnetCollider");
  ComponentRegistry::Register<HitColliderScript>("HitColliderScript");
  ComponentRegistry::Register<SharkAttackTrigger>("SharkAttackTrigger");
  ComponentRegistry::Register<TrackPhysicsLayers>("TrackPhysicsLayers");
  ComponentRegistry::Register<DaydreamTutorial>("DaydreamTutorial");
}

