// MagnetCollider: a larger volume around the player, switched on for 15 s of game time by a
// magnet pick-up (a second magnet restarts the 15 s). While on, coins and oxygen that enter
// it are pulled to `player` at up to 100 units a second until they are collected or hidden.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
}

class MagnetCollider : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(MagnetCollider)

  /// Game seconds a magnet lasts.
  static constexpr float MAGNET_SECONDS = 15.0f;
  /// Top speed of a pulled pick-up (units per second).
  static constexpr float PULL_SPEED = 100.0f;

  /// The point pulled pick-ups move to.
  engine::GameObject* player = nullptr;
  /// The magnet indicators of the normal and the VR HUD.
  engine::GameObject* magnetIndicatorNormal = nullptr;
  engine::GameObject* magnetIndicatorVR = nullptr;

  /// Starts or restarts the magnet.
  void EnableMagnet();
  /// Ends the magnet (called by name 15 s after the last EnableMagnet).
  void DisableMagnet();

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 protected:
  /// VR mode (ApplicationModel); tests may answer for it.
  [[nodiscard]] virtual bool VRMode() const;

 private:
  engine::GameObject* Indicator() const;
  void SetVolumeEnabled(bool enabled);
  engine::Routine Pull(engine::GameObject* pickup);
};
