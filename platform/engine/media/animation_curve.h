// AnimationCurve: keyframes of one float over time, read with straight lines between keys
// and held flat before the first and after the last key.
#pragma once
#include <vector>

namespace engine {

struct Keyframe {
  /// Seconds from the clip start.
  float time = 0;
  /// Value at that time.
  float value = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// A curve from keys in any order (sorted here; a later key at the same time wins).
  explicit AnimationCurve(std::vector<Keyframe> keys);
  /// A straight line from (t0, v0) to (t1, v1).
  [[nodiscard]] static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// A flat line over t0..t1.
  [[nodiscard]] static AnimationCurve Constant(float t0, float t1, float value);

  /// Adds a key, keeping them sorted; a key at an existing time replaces it. Returns its index.
  int AddKey(float time, float value);
  /// The value at `time` (0 for a curve without keys).
  [[nodiscard]] float Evaluate(float time) const;
  [[nodiscard]] const std::vector<Keyframe>& keys() const { return keys_; }
  [[nodiscard]] int length() const { return static_cast<int>(keys_.size()); }
  /// Time of the last key (0 without keys).
  [[nodiscard]] float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
