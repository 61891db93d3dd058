/*
 * Stores curves by target path and property, and applies them to an object tree at a given time.
 * SampleAnimation resolves each path from the root, evaluates the curve, and flushes the writer
 * once after the last write.
 */
#include "platform/engine/media/animation_clip.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/animator_property_sink.h"

namespace engine {

void AnimationClip::SetCurve(const std::string& path, const std::string& property, AnimationCurve curve) {
  // Replacing in place keeps one curve per path and property pair, so two curves never compete for
  // the same value.
  for (AnimationClipCurve& c : curves_)
    if (c.path == path && c.property == property) {
      c.curve = std::move(curve);
      return;
    }
  curves_.push_back({path, property, std::move(curve)});
}

float AnimationClip::length() const {
  // Zero counts as an explicit length; only a negative value falls through to the keys.
  if (explicitLength >= 0) return explicitLength;
  float end = 0;
  for (const AnimationClipCurve& c : curves_) end = std::max(end, c.curve.EndTime());
  return end;
}

bool AnimationClip::SampleAnimation(GameObject& root, float time) const {
  AnimatedPropertyWriter writer;
  bool allFound = true;
  for (const AnimationClipCurve& c : curves_) {
    GameObject* target = &root;
    if (!c.path.empty()) {
      Transform* t = root.transform()->Find(c.path);
      target = t ? t->gameObject() : nullptr;
    }
    // A failed curve does not stop the others; it only turns the result false.
    if (!target || !writer.Write(*target, c.property, c.curve.Evaluate(time))) {
      Log::Warning("animator", "clip '" + name + "' cannot drive '" + c.property + "' at path '" + c.path + "'");
      allFound = false;
    }
  }
  writer.Flush();
  return allFound;
}

}  // namespace engine
