#include "game/runner/power_up_collider.h"

#include "game/runner/game_audio.h"
#include "game/runner/magnet_collider.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/physics/collider.h"

void PowerUpCollider::Awake() {
  audio_ = GetComponent<engine::AudioSource>();
  oxygenClip_ = GameAudio::Load(oxygenSound);
  coinClip_ = GameAudio::Load(coinSound);
  magnetClip_ = GameAudio::Load(magnetSound);
}

// The position is read for the effect before the pick-up is hidden. Hiding happens even without a
// particle system, so that the pick-up is not collected twice.
void PowerUpCollider::Burst(engine::GameObject* pickup) {
  if (pickupParticle) {
    pickupParticle->transform()->set_position(pickup->transform()->position());
    pickupParticle->Play();
  }
  pickup->SetActive(false);
}

void PowerUpCollider::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* pickup = other.gameObject();
  if (pickup->CompareTag("Oxygen")) {
    Burst(pickup);
    GameAudio::PlayOnce(audio_, oxygenClip_);
    if (player) player->OnOxygenCollected();
  } else if (pickup->CompareTag("Coin")) {
    Burst(pickup);
    GameAudio::PlayOnce(audio_, coinClip_);
    if (player) player->OnCoinCollected();
  } else if (pickup->CompareTag("Magnet")) {
    Burst(pickup);
    GameAudio::PlayOnce(audio_, magnetClip_);
    // The magnet volume does the work; the player call after it only counts the magnet.
    if (magnetCollider) magnetCollider->EnableMagnet();
    if (player) player->OnMagnetCollected();
  } else if (pickup->CompareTag("Boost")) {
    // No sound here, because BoostRoutine plays the boost clip itself.
    Burst(pickup);
    if (player) player->OnBoostCollected();
  }
}

void PowerUpCollider::VisitFields(engine::FieldVisitor& v) {
  v.Required("player", player);
  v.Field("oxygenSound", oxygenSound);
  v.Field("coinSound", coinSound);
  v.Field("magnetSound", magnetSound);
  v.Field("pickupParticle", pickupParticle);
  v.Required("magnetCollider", magnetCollider);
}
