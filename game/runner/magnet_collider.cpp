#include "game/runner/magnet_collider.h"

#include "game/flow/application_model.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/collider.h"

bool MagnetCollider::VRMode() const { return ApplicationModel::vrEnabled(); }

engine::GameObject* MagnetCollider::Indicator() const { return VRMode() ? magnetIndicatorVR : magnetIndicatorNormal; }

void MagnetCollider::SetVolumeEnabled(bool enabled) {
  if (auto* volume = GetComponent<engine::Collider>()) volume->set_enabled(enabled);
}

void MagnetCollider::Awake() {
  // The magnet starts off; a collider cannot be authored disabled, so the volume is switched off here.
  SetVolumeEnabled(false);
}

void MagnetCollider::EnableMagnet() {
  // Drops the pending end of an earlier magnet: with pick-ups at 0 s and 10 s, the effect lasts
  // until 25 s instead of stopping at 15 s.
  CancelInvoke();
  Invoke("DisableMagnet", MAGNET_SECONDS);
  SetVolumeEnabled(true);
  if (engine::GameObject* indicator = Indicator()) indicator->SetActive(true);
}

void MagnetCollider::DisableMagnet() {
  if (engine::GameObject* indicator = Indicator()) indicator->SetActive(false);
  SetVolumeEnabled(false);
}

void MagnetCollider::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* pickup = other.gameObject();
  if (pickup->CompareTag("Coin") || pickup->CompareTag("Oxygen")) StartCoroutine(Pull(pickup));
}

engine::Routine MagnetCollider::Pull(engine::GameObject* pickup) {
  engine::WeakRef<engine::GameObject> ref(pickup);
  // Looked up again each frame, as the pick-up may be destroyed while the coroutine waits.
  while (engine::GameObject* go = ref.Get()) {
    if (!go->activeSelf()) break;
    if (player) {
      engine::Transform* t = go->transform();
      // MoveTowards does not overshoot; a frame of 0.02 s moves the pick-up at most 2 units.
      t->set_position(engine::Vector3::MoveTowards(t->position(), player->transform()->position(),
                                                   PULL_SPEED * engine::Time::deltaTime()));
    }
    co_await engine::NextFrame{};
  }
}

void MagnetCollider::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("EnableMagnet", &MagnetCollider::EnableMagnet);
  // The name must match the string given to Invoke in EnableMagnet.
  table.On("DisableMagnet", &MagnetCollider::DisableMagnet);
}

void MagnetCollider::VisitFields(engine::FieldVisitor& v) {
  v.Required("player", player);
  v.Field("magnetIndicatorNormal", magnetIndicatorNormal);
  v.Field("magnetIndicatorVR", magnetIndicatorVR);
}
