// Sway: rocks a plant or a kelp strand about its root in the current. The object turns about
// its local x and z axes by sine waves around the rotation it had when it woke, never more
// than `amplitude` degrees on either axis. Neighbours sway out of step: the phase comes from
// the object's place in the world unless one is given.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class Sway final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(Sway)

  /// Largest turn on each axis in degrees (usually 8).
  float amplitude = 8;
  /// Swings per second (usually 0.3).
  float frequency = 0.3f;
  /// Phase in turns, 0..1; negative takes it from the object's world position (usually -1).
  float phase = -1;

  /// The turn applied now about local x and z (degrees).
  [[nodiscard]] engine::Vector2 currentTurn() const { return turn_; }

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Quaternion rest_;
  engine::Vector2 turn_;
  float time_ = 0;
};
