#include "platform/engine/media/animator_property_sink.h"

#include <unordered_map>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh_renderer.h"

namespace engine {
namespace {

// Lets a plain function serve as a sink. An empty function makes Apply return false, as for a
// property the sink does not handle.
class FunctionSink final : public AnimatorPropertySink {
 public:
  explicit FunctionSink(std::function<bool(GameObject&, std::string_view, float)> f) : apply_(std::move(f)) {}
  bool Apply(GameObject& target, std::string_view property, float value) override {
    return apply_ ? apply_(target, property, value) : false;
  }

 private:
  std::function<bool(GameObject&, std::string_view, float)> apply_;
};

// "material.<name>" (float), "material.<name>.r|g|b|a" (colour), "material.<name>.x|y|z|w" (vector).
class MeshRendererSink final : public AnimatorPropertySink {
 public:
  bool Apply(GameObject& target, std::string_view property, float value) override {
    constexpr std::string_view PREFIX = "material.";
    // Write has already removed the sink's prefix, so "MeshRenderer.material.tint.r" arrives here
    // as "material.tint.r".
    if (property.substr(0, PREFIX.size()) != PREFIX) return false;
    auto* renderer = target.GetComponent<MeshRenderer>();
    if (!renderer) return false;
    Material* material = renderer->material();
    if (!material) return false;
    std::string_view rest = property.substr(PREFIX.size());
    size_t dot = rest.rfind('.');
    // True when exactly one character follows the last dot. For "tint.r", dot is 4 and the size is
    // 6, so the name is "tint" and the channel 'r'.
    if (dot != std::string_view::npos && dot + 2 == rest.size()) {
      std::string name(rest.substr(0, dot));
      char channel = rest[dot + 1];
      if (channel == 'r' || channel == 'g' || channel == 'b' || channel == 'a') {
        // Reads the whole colour, changes one channel and writes it back, so the other three keep
        // their values. The vector case below works the same way.
        Color c = material->GetColor(name);
        (channel == 'r' ? c.r : channel == 'g' ? c.g : channel == 'b' ? c.b : c.a) = value;
        material->SetColor(name, c);
        return true;
      }
      if (channel == 'x' || channel == 'y' || channel == 'z' || channel == 'w') {
        Vector4 v = material->GetVector(name);
        (channel == 'x' ? v.x : channel == 'y' ? v.y : channel == 'z' ? v.z : v.w) = value;
        material->SetVector(name, v);
        return true;
      }
    }
    // Reached without a channel suffix, or when the single letter is not a known channel; the full
    // rest, dots included, is then the float's name.
    material->SetFloat(std::string(rest), value);
    return true;
  }
};

struct SinkRegistry {
  std::unordered_map<std::string, std::shared_ptr<AnimatorPropertySink>> sinks;
  SinkRegistry() { sinks["MeshRenderer"] = std::make_shared<MeshRendererSink>(); }
};

SinkRegistry& Registry() {
  // Created on first use, so Register also works from another file's static initialiser, whatever
  // order those run in.
  static SinkRegistry registry;
  return registry;
}

// Transform channels: 0-2 position, 3-5 euler, 6-8 scale; -1 otherwise.
int TransformChannel(std::string_view property) {
  struct Group {
    std::string_view name;
    int base;
  };
  static constexpr Group GROUPS[] = {{"localPosition.", 0}, {"localEulerAngles.", 3}, {"localScale.", 6}};
  for (const Group& g : GROUPS) {
    // The length test demands exactly one character after the group name. "localScale.z" gives 6 +
    // 2 = 8, while "localScale.xy" is no match.
    if (property.size() == g.name.size() + 1 && property.substr(0, g.name.size()) == g.name) {
      char axis = property.back();
      if (axis >= 'x' && axis <= 'z') return g.base + (axis - 'x');
    }
  }
  return -1;
}

float& Axis(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

void AnimatorPropertySink::Register(const std::string& prefix, std::shared_ptr<AnimatorPropertySink> sink) {
  // Replaces any sink already registered for this prefix, including the built-in one.
  Registry().sinks[prefix] = std::move(sink);
}

void AnimatorPropertySink::Register(const std::string& prefix,
                                    std::function<bool(GameObject&, std::string_view, float)> apply) {
  Registry().sinks[prefix] = std::make_shared<FunctionSink>(std::move(apply));
}

void AnimatorPropertySink::Unregister(const std::string& prefix) { Registry().sinks.erase(prefix); }

// The registry keeps ownership. The pointer may dangle once the prefix is replaced or
// unregistered, so look it up again and don't store it.
AnimatorPropertySink* AnimatorPropertySink::Find(std::string_view prefix) {
  auto it = Registry().sinks.find(std::string(prefix));
  return it == Registry().sinks.end() ? nullptr : it->second.get();
}

// Judges the name alone, without a target. Write can still return false for a known name, for
// example when the object has no MeshRenderer.
bool AnimatedPropertyWriter::IsKnownProperty(std::string_view property) {
  if (property == "active" || TransformChannel(property) >= 0) return true;
  size_t dot = property.find('.');
  return dot != std::string_view::npos && AnimatorPropertySink::Find(property.substr(0, dot)) != nullptr;
}

bool AnimatedPropertyWriter::Write(GameObject& target, std::string_view property, float value) {
  if (property == "active") {
    // Curves carry floats, so 0.5 and above count as on; SetActive is called only when the state
    // changes.
    bool on = value >= 0.5f;
    if (target.activeSelf() != on) target.SetActive(on);
    return true;
  }
  int channel = TransformChannel(property);
  if (channel >= 0) {
    PendingTransform* p = nullptr;
    for (PendingTransform& q : pending_)
      if (q.target == &target) p = &q;
    if (!p) {
      Transform* t = target.transform();
      // The first write to a target copies its current transform, so axes that are not animated
      // keep their values when the whole group is set later.
      pending_.push_back({&target, t->localPosition(), t->localEulerAngles(), t->localScale(), 0u});
      p = &pending_.back();
    }
    Vector3& group = channel < 3 ? p->position : channel < 6 ? p->euler : p->scale;
    Axis(group, channel % 3) = value;
    // One bit per channel tells Flush which groups changed. "localEulerAngles.y" is channel 4: it
    // sets axis 4 % 3 = 1 of euler and bit 0x10.
    p->mask |= 1u << channel;
    return true;
  }
  size_t dot = property.find('.');
  if (dot == std::string_view::npos) return false;
  AnimatorPropertySink* sink = AnimatorPropertySink::Find(property.substr(0, dot));
  return sink && sink->Apply(target, property.substr(dot + 1), value);
}

void AnimatedPropertyWriter::Flush() {
  for (const PendingTransform& p : pending_) {
    // Written only when different: a clip that holds a pose writes it every frame, and a
    // write counts as a change for what is kept from the pose (colliders, UI raycasts).
    Transform* t = p.target->transform();
    if ((p.mask & 0x7u) && !(t->localPosition() == p.position)) t->set_localPosition(p.position);
    if ((p.mask & 0x38u) && !(t->localEulerAngles() == p.euler)) t->set_localEulerAngles(p.euler);
    if ((p.mask & 0x1C0u) && !(t->localScale() == p.scale)) t->set_localScale(p.scale);
  }
  pending_.clear();
}

}  // namespace engine
