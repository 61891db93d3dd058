// HitColliderScript: one hit volume of the jet (its nose or a flank). Whatever enters it is
// reported to the player as an obstacle hit, with this volume's own collider.
#pragma once
#include "game/runner/collider_type.h"
#include "platform/engine/core/component.h"

class PlayerController;

class HitColliderScript : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(HitColliderScript)

  /// Receiver of the hit.
  PlayerController* player = nullptr;
  /// Which volume this is (usually FrontCollider; "colliderType" in scene files).
  ColliderType type = ColliderType::FrontCollider;

  void OnTriggerEnter(engine::Collider& other) override;
  void VisitFields(engine::FieldVisitor& v) override;
};
