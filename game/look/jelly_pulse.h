// JellyPulse: a jellyfish swimming on the spot. Its bell beats: a quick squeeze (narrower
// and taller) and a slow relax, each beat lifting it a little, and between beats it sinks
// back, so it bobs within `driftHeight` of where it woke; it also drifts slowly sideways and
// turns, leaning a few degrees. All of it is sines of its own time, so it never leaves its
// place, and each jellyfish's phase comes from its position unless one is given.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class JellyPulse final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(JellyPulse)

  /// Beats of the bell per second (usually 0.6).
  float beatRate = 0.6f;
  /// How far a beat squeezes the bell, as a fraction of its width (usually 0.14).
  float squeeze = 0.14f;
  /// Largest distance up or down from where it woke, in units (usually 0.6).
  float driftHeight = 0.6f;
  /// Largest sideways drift along x and z, in units (usually 0.4).
  float driftSide = 0.4f;
  /// Largest lean in degrees (usually 8).
  float lean = 8;
  /// Turns about the vertical per second, in degrees (usually 6).
  float spin = 6;
  /// Phase in turns, 0..1; negative takes it from the object's world position (usually -1).
  float phase = -1;

  /// Squeeze of the bell now, 0 (relaxed) .. 1 (fully squeezed).
  [[nodiscard]] float beat() const { return beat_; }
  /// Where it woke and its size then (in its parent's space).
  [[nodiscard]] engine::Vector3 restPosition() const { return restPosition_; }
  [[nodiscard]] engine::Vector3 restScale() const { return restScale_; }
  /// Offset from the rest position after `seconds` of swimming.
  [[nodiscard]] engine::Vector3 OffsetAt(float seconds) const;
  /// Squeeze after `seconds` of swimming, 0..1.
  [[nodiscard]] float BeatAt(float seconds) const;

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Vector3 restPosition_, restScale_{1, 1, 1};
  engine::Quaternion restRotation_;
  float time_ = 0;
  float beat_ = 0;
};
