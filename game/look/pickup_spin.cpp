/*
 * Turns the object and bobs it by moving it only by the change in the bob since the last frame, so
 * moves made by other code in between are kept.
 */
#include "game/look/pickup_spin.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"

namespace {
constexpr float TWO_PI = 6.2831853f;

void Lift(engine::Transform* t, float dy) {
  engine::Vector3 p = t->localPosition();
  p.y += dy;
  t->set_localPosition(p);
}
}  // namespace

void PickupSpin::OnEnable() {
  offset_ = 0;
  phase_ = 0;
}

void PickupSpin::OnDisable() {
  Lift(transform(), -offset_);
  offset_ = 0;
}

void PickupSpin::Update() {
  const float dt = engine::Time::deltaTime();
  transform()->Rotate(engine::Vector3{0, spinSpeed * dt, 0});
  phase_ = std::fmod(phase_ + bobFrequency * dt, 1.0f);
  const float next = bobHeight * std::sin(phase_ * TWO_PI);
  // With offset_ at 0.10 and next at 0.15, the object rises by 0.05.
  Lift(transform(), next - offset_);
  offset_ = next;
}

void PickupSpin::VisitFields(engine::FieldVisitor& v) {
  v.Field("spinSpeed", spinSpeed);
  v.Field("bobHeight", bobHeight);
  v.Field("bobFrequency", bobFrequency);
}
