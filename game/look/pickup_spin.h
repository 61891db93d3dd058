// PickupSpin: makes a pick-up easy to see: it turns about its own up axis and bobs up and
// down. The bob is added to wherever the pick-up is (the track places it, a magnet pulls it)
// and taken off again when the pick-up is hidden, so an authored place stays exact.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class PickupSpin final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(PickupSpin)

  /// Turn rate about the local up axis in degrees per second (usually 90).
  float spinSpeed = 90;
  /// Height of the bob above and below the resting place (usually 0.15).
  float bobHeight = 0.15f;
  /// Bobs per second (usually 0.5).
  float bobFrequency = 0.5f;

  /// The bob applied now, along the parent's up axis.
  [[nodiscard]] float bobOffset() const { return offset_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  float offset_ = 0;
  float phase_ = 0;
};
