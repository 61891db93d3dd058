#include "game/look/fish_swim.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"

namespace {
constexpr float TWO_PI = 6.2831853f;
}

void FishSwim::Awake() { centre_ = transform()->localPosition(); }

engine::Vector3 FishSwim::PositionAt(float seconds) const {
  const float a = (seconds * frequency + phase) * TWO_PI;
  // Once round x and z per loop (an ellipse), twice up and down: a gentle figure eight.
  return centre_ + engine::Vector3{area.x * std::sin(a), area.y * std::sin(2 * a + 0.7f), area.z * std::cos(a)};
}

void FishSwim::Update() {
  const float dt = engine::Time::deltaTime();
  if (dt <= 0 || frequency == 0) return;
  // One loop's worth of time is all that matters; wrapping keeps it exact for hours.
  time_ = std::fmod(time_ + dt, 1.0f / std::fabs(frequency));
  const engine::Vector3 next = PositionAt(time_);
  const engine::Vector3 heading = next - transform()->localPosition();
  transform()->set_localPosition(next);
  if (heading.Magnitude() > 1e-5f)
    transform()->set_localRotation(engine::Quaternion::LookRotation(heading.Normalized(), engine::Vector3::up()));
}

void FishSwim::VisitFields(engine::FieldVisitor& v) {
  v.Field("area", area);
  v.Field("frequency", frequency);
  v.Field("phase", phase);
}
