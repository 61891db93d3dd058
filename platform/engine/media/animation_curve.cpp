/*
 * Keeps keyframes sorted by time with no two at the same time, and interpolates between
 * neighbours. The constructor and both factories go through AddKey, which upholds that order for
 * the binary searches here.
 */
#include "platform/engine/media/animation_curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k.time, k.value);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0}, {t1, v1}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value}, {t1, value}});
}

int AnimationCurve::AddKey(float time, float value) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  // The search gives the first key not earlier than time, so an equal key can only be this one;
  // otherwise this is the insertion point that keeps the order.
  if (it != keys_.end() && it->time == time) {
    it->value = value;
  } else {
    it = keys_.insert(it, Keyframe{time, value});
  }
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The returns above leave time strictly between the first and last key, so hi has a key before
  // it. With keys (0, 0) and (2, 10), time 0.5 gives f = 0.25 and the value 2.5.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0 ? (time - lo->time) / span : 1.0f;
  return lo->value + (hi->value - lo->value) * f;
}

}  // namespace engine
