/*
 * Sets the trigger on the animator of whatever enters, not on this object's own, and logs each
 * entry even when no animator is found.
 */
#include "game/runner/shark_attack_trigger.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/physics/collider.h"

void SharkAttackTrigger::OnTriggerEnter(engine::Collider& other) {
  if (auto* animator = other.gameObject()->GetComponent<engine::Animator>()) animator->SetTrigger("Attack");
  engine::Log::Info("runner", "collision");
}
