// AnimationClip: keyframed curves, each driving one property of the animated object or of a
// descendant found by path ("Body/Fin"; "" is the object itself).
//
// Property names:
//   localPosition.x|y|z, localEulerAngles.x|y|z, localScale.x|y|z   the Transform
//   active                                                          the object's active flag (>= 0.5 is on)
//   <Prefix>.<rest>                                                 a registered AnimatorPropertySink,
//       e.g. "MeshRenderer.material._Color.a" (built in) or a UI colour registered by the UI module.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/media/animation_curve.h"

namespace engine {

class GameObject;

/// One curve of a clip and what it drives.
struct AnimationClipCurve {
  /// Path from the animated object to the target ("" is the object itself).
  std::string path;
  /// Property of the target (see the list above).
  std::string property;
  AnimationCurve curve;
};

class AnimationClip {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

  /// Name the controller refers to it by.
  std::string name;
  /// Length in seconds; usually negative, meaning "the time of the last key".
  float explicitLength = -1.0f;

  /// Sets (or replaces) the curve driving `property` of the object at `path`.
  void SetCurve(const std::string& path, const std::string& property, AnimationCurve curve);
  /// Removes every curve.
  void ClearCurves() { curves_.clear(); }
  [[nodiscard]] const std::vector<AnimationClipCurve>& curves() const { return curves_; }
  /// Seconds the clip lasts: explicitLength when set, else the last key's time.
  [[nodiscard]] float length() const;
  /// Writes every curve's value at `time` (seconds, clamped to the keys) onto `root` and its
  /// descendants. Unknown paths or properties are logged and skipped; false if any was.
  bool SampleAnimation(GameObject& root, float time) const;

 private:
  std::vector<AnimationClipCurve> curves_;
};

}  // namespace engine
