#include "game/runner/hit_collider_script.h"

#include "game/runner/player_controller.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/collider.h"

void HitColliderScript::OnTriggerEnter(engine::Collider& /*other*/) {
  if (player) player->OnObstacleHit(type, GetComponent<engine::Collider>());
}

void HitColliderScript::VisitFields(engine::FieldVisitor& v) {
  v.Required("player", player);
  // A component entry's "type" names the component, so files give this field as "colliderType".
  v.Field("colliderType", type, ColliderTypeNames());
}
