// TrackPhysicsLayers: the collision matrix of the gameplay scene, set when the scene wakes.
// Each track layer meets only its partner, so a volume reports only what it is for:
//   8 module roots  <-> 12 recycling volume
//   10 pick-ups     <-> 9 player pick-up and magnet volumes
//   11 obstacles    <-> 13 jet hit volumes
// The matrix belongs to the engine, so it is put back to "everything meets" when the
// scene goes away.
#pragma once
#include "platform/engine/core/component.h"

class TrackPhysicsLayers : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(TrackPhysicsLayers)

  static constexpr int MODULE_LAYER = 8;
  static constexpr int PLAYER_VOLUME_LAYER = 9;
  static constexpr int PICKUP_LAYER = 10;
  static constexpr int OBSTACLE_LAYER = 11;
  static constexpr int RECYCLE_LAYER = 12;
  static constexpr int HIT_VOLUME_LAYER = 13;

  /// Sets the matrix above (also callable from tests and tools).
  static void Apply();
  /// Lets every layer meet every other again.
  static void Restore();

  void Awake() override;
  void OnDestroy() override;
};
