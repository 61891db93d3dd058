// AnimatorPropertySink: how a clip curve reaches a property the animator does not know.
// A module registers a sink under a prefix ("MeshRenderer", "Image", ...); a curve property
// "<Prefix>.<rest>" is handed to that sink with <rest>. The media module registers
// "MeshRenderer" (material properties: "material.<name>" for floats, "material.<name>.r|g|b|a"
// for colours, "material.<name>.x|y|z|w" for vectors).
//
// AnimatedPropertyWriter writes animated values: the built-in Transform channels and the
// active flag directly (a frame's writes to one Transform are gathered and set once, so
// single Euler channels do not disturb each other), everything else through the sinks.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

class GameObject;

class AnimatorPropertySink {
 public:
  virtual ~AnimatorPropertySink() = default;
  /// Writes `value` to `property` (the text after "<Prefix>.") on `target`; false when the
  /// target has no such property.
  virtual bool Apply(GameObject& target, std::string_view property, float value) = 0;

  /// Registers (or replaces) the sink for a prefix.
  static void Register(const std::string& prefix, std::shared_ptr<AnimatorPropertySink> sink);
  /// Registers a function as the sink for a prefix.
  static void Register(const std::string& prefix,
                       std::function<bool(GameObject&, std::string_view, float)> apply);
  static void Unregister(const std::string& prefix);
  /// The sink for a prefix, or null.
  [[nodiscard]] static AnimatorPropertySink* Find(std::string_view prefix);
};

/// Gathers animated writes for one evaluation and applies them.
class AnimatedPropertyWriter {
 public:
  /// True when `property` names something a curve can drive (built in, or a registered prefix).
  [[nodiscard]] static bool IsKnownProperty(std::string_view property);
  /// Writes now (sinks, active flag) or gathers (Transform channels); false when the property
  /// is unknown or the sink refused it.
  bool Write(GameObject& target, std::string_view property, float value);
  /// Sets the gathered Transform channels.
  void Flush();

 private:
  struct PendingTransform {
    GameObject* target;
    Vector3 position, euler, scale;
    unsigned mask;  // bits 0-2 position, 3-5 euler, 6-8 scale
  };
  std::vector<PendingTransform> pending_;
};

}  // namespace engine
