#include "game/look/sway.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"

namespace {
constexpr float TWO_PI = 6.2831853f;
}

void Sway::Awake() {
  rest_ = transform()->localRotation();
  if (phase < 0) {
    const engine::Vector3 p = transform()->position();
    phase = std::fmod(std::fabs(p.x * 0.137f + p.z * 0.071f), 1.0f);
  }
}

void Sway::OnDisable() {
  transform()->set_localRotation(rest_);
  turn_ = {};
}

void Sway::Update() {
  // Kept within one long period so the angle stays exact after hours of play.
  time_ = std::fmod(time_ + engine::Time::deltaTime(), 1000.0f / frequency);
  const float a = (time_ * frequency + phase) * TWO_PI;
  // Two slightly different rates give a lazy, never quite repeating figure.
  turn_ = {amplitude * std::sin(a), amplitude * 0.6f * std::sin(a * 0.77f + 1.3f)};
  transform()->set_localRotation(rest_ * engine::Quaternion::Euler(turn_.x, 0, turn_.y));
}

void Sway::VisitFields(engine::FieldVisitor& v) {
  v.Field("amplitude", amplitude);
  v.Field("frequency", frequency);
  v.Field("phase", phase);
}
