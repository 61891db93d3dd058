#include "game/look/jelly_pulse.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"

namespace {
constexpr float TWO_PI = 6.2831853f;
// Kept within one long period so the motion stays exact after hours in the scene.
constexpr float WRAP_SECONDS = 3600.0f;
}  // namespace

void JellyPulse::Awake() {
  engine::Transform* t = transform();
  restPosition_ = t->localPosition();
  restScale_ = t->localScale();
  restRotation_ = t->localRotation();
  if (phase < 0) {
    const engine::Vector3 p = t->position();
    phase = std::fmod(std::fabs(p.x * 0.173f + p.y * 0.311f + p.z * 0.097f), 1.0f);
  }
}

void JellyPulse::OnDisable() {
  engine::Transform* t = transform();
  t->set_localPosition(restPosition_);
  t->set_localScale(restScale_);
  t->set_localRotation(restRotation_);
  beat_ = 0;
}

float JellyPulse::BeatAt(float seconds) const {
  // Within a beat: squeeze over its first quarter, relax over the rest.
  const float cycle = seconds * beatRate + phase;
  const float f = cycle - std::floor(cycle);
  if (f < 0.25f) {
    const float s = f / 0.25f;
    return s * s * (3 - 2 * s);
  }
  const float r = (f - 0.25f) / 0.75f;
  return (1 - r) * (1 - r);
}

engine::Vector3 JellyPulse::OffsetAt(float seconds) const {
  // A slow bob of about twelve beats, each beat adding a small lift that fades as it relaxes,
  // and a lazy sideways loop; every term is bounded, so the sum stays within the drift.
  const float slow = (seconds * beatRate / 12.0f + phase) * TWO_PI;
  const float kick = 0.2f * BeatAt(seconds);
  const float up = driftHeight * (0.8f * std::sin(slow) + kick);
  const float side = (seconds * 0.05f + phase) * TWO_PI;
  return {driftSide * std::sin(side), up, driftSide * std::sin(side * 0.7f + 1.9f)};
}

void JellyPulse::Update() {
  time_ = std::fmod(time_ + engine::Time::deltaTime(), WRAP_SECONDS);
  beat_ = BeatAt(time_);
  engine::Transform* t = transform();
  t->set_localPosition(restPosition_ + OffsetAt(time_));
  // A squeeze narrows the bell and stretches it a little, keeping its volume roughly.
  const float wide = 1.0f - squeeze * beat_, tall = 1.0f + 0.6f * squeeze * beat_;
  t->set_localScale({restScale_.x * wide, restScale_.y * tall, restScale_.z * wide});
  const float a = (time_ * 0.07f + phase) * TWO_PI;
  const engine::Quaternion sway = engine::Quaternion::Euler(lean * std::sin(a), std::fmod(spin * time_, 360.0f),
                                                            lean * std::sin(a * 0.8f + 2.1f));
  t->set_localRotation(restRotation_ * sway);
}

void JellyPulse::VisitFields(engine::FieldVisitor& v) {
  v.Field("beatRate", beatRate);
  v.Field("squeeze", squeeze);
  v.Field("driftHeight", driftHeight);
  v.Field("driftSide", driftSide);
  v.Field("lean", lean);
  v.Field("spin", spin);
  v.Field("phase", phase);
}
