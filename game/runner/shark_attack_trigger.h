// SharkAttackTrigger: a scenery trigger; whatever enters it gets the trigger "Attack" on its
// animator (when it has one).
#pragma once
#include "platform/engine/core/component.h"

class SharkAttackTrigger : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(SharkAttackTrigger)
  void OnTriggerEnter(engine::Collider& other) override;
};
