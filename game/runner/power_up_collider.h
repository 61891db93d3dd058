// PowerUpCollider: the player's pick-up volume. A pick-up entering it is recognised by its
// tag ("Oxygen", "Coin", "Magnet", "Boost"; any other tag does nothing), gets the shared
// burst effect (moved to it and played; the pick-up is hidden) and its effect is handed on.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
}  // namespace engine

class MagnetCollider;
class PlayerController;

class PowerUpCollider : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(PowerUpCollider)

  /// Receives the pick-ups' effects.
  PlayerController* player = nullptr;
  /// Pick-up sounds (asset paths), played on this object's audio source.
  std::string oxygenSound, coinSound, magnetSound;
  /// One shared burst effect, moved to each pick-up.
  engine::ParticleSystem* pickupParticle = nullptr;
  /// The magnet volume a magnet switches on.
  MagnetCollider* magnetCollider = nullptr;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Burst(engine::GameObject* pickup);
  engine::AudioSource* audio_ = nullptr;
  std::shared_ptr<engine::AudioClip> oxygenClip_, coinClip_, magnetClip_;
};
