// FishSwim: a fish that swims lazy loops inside a box around the place it woke at (in its
// parent's space), facing the way it swims. The loop is a figure of sines on each axis, so
// the fish never leaves the box, and each fish's phase comes from its seed.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class FishSwim final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(FishSwim)

  /// Half sizes of the box it keeps to (usually 3 x 1 x 3).
  engine::Vector3 area{3, 1, 3};
  /// Loops per second round the box (usually 0.08).
  float frequency = 0.08f;
  /// Start of the loop, 0..1 (usually 0).
  float phase = 0;

  /// Centre of its box in the parent's space (where it woke).
  [[nodiscard]] engine::Vector3 centre() const { return centre_; }
  /// Where the loop puts the fish after `seconds` of swimming, in the parent's space.
  [[nodiscard]] engine::Vector3 PositionAt(float seconds) const;

  void Awake() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Vector3 centre_;
  float time_ = 0;
};
