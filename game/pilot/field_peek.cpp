/*
 * Finds a component's field by name by running a visitor over its VisitFields and copying out the
 * match. The typed functions go through PeekAs, which builds a fresh Peek, lets the component
 * report its fields to it, then asks the variant for the wanted type. Field kinds with an empty
 * override cannot be read, so asking for one gives nothing, just like an unknown name.
 */
#include "game/pilot/field_peek.h"

#include <variant>

#include "platform/engine/core/component.h"
#include "platform/engine/core/field.h"
#include "platform/engine/core/game_object.h"

namespace {

using engine::Vector2;
using Value = std::variant<std::monostate, float, bool, Vector2, std::string, engine::Component*>;

// Takes the value of the one field asked for; every other field is passed over.
class Peek final : public engine::FieldVisitor {
 public:
  explicit Peek(const std::string& name) : name_(name) {}
  // The monostate means nothing found yet, which keeps an absent field apart from one that holds
  // 0, false or null.
  Value value;

  void Field(const char* n, bool& v) override { Take(n, v); }
  // Ints, doubles and enum values are all stored as float so that PeekFloat can read them: an int
  // 3 comes back as 3.0. Whole numbers beyond 2^24 may be rounded.
  void Field(const char* n, int& v) override { Take(n, static_cast<float>(v)); }
  void Field(const char* n, float& v) override { Take(n, v); }
  void Field(const char* n, double& v) override { Take(n, static_cast<float>(v)); }
  void Field(const char* n, std::string& v) override { Take(n, v); }
  void Field(const char* n, Vector2& v) override { Take(n, v); }
  void Field(const char*, engine::Vector3&) override {}
  void Field(const char*, engine::Vector4&) override {}
  void Field(const char*, engine::Quaternion&) override {}
  void Field(const char*, engine::Color&) override {}
  void Field(const char*, engine::Rect&) override {}
  void Field(const char*, std::vector<int>&) override {}
  void Field(const char*, std::vector<float>&) override {}
  void Field(const char*, std::vector<std::string>&) override {}
  void Field(const char*, std::vector<engine::Vector3>&) override {}
  void Field(const char*, engine::GameObject*&) override {}
  void Field(const char*, std::vector<engine::GameObject*>&) override {}
  void Field(const char*, engine::SceneEvent&) override {}
  void EnumField(const char* n, int& v, const std::vector<std::string>&) override { Take(n, static_cast<float>(v)); }
  void ComponentRef(const char* n, engine::ComponentRefSlot& slot) override { Take(n, slot.current); }
  void ComponentRefList(const char*, std::vector<engine::ComponentRefSlot>&,
                        const std::function<engine::ComponentRefSlot()>&,
                        const std::function<void(const std::vector<engine::Component*>&)>&) override {}
  void StructList(const char*, engine::StructListSlot&) override {}
  void Struct(const char*, const std::function<void(FieldVisitor&)>&) override {}

 private:
  template <class T>
  void Take(const char* n, const T& v) {
    // The first match wins: once value is filled, a later field of the same name is ignored.
    if (std::holds_alternative<std::monostate>(value) && name_ == n) value = v;
  }
  // A reference, not a copy: the string must outlive the Peek, as it does in PeekAs, where the
  // visitor lives for one call.
  const std::string& name_;
};

template <class T>
std::optional<T> PeekAs(engine::Component& component, const std::string& name) {
  Peek peek(name);
  component.VisitFields(peek);
  // The stored type must match exactly: PeekBool on an int field finds a float here and returns
  // nothing.
  if (const T* v = std::get_if<T>(&peek.value)) return *v;
  return std::nullopt;
}

}  // namespace

std::optional<float> PeekFloat(engine::Component& component, const std::string& name) {
  return PeekAs<float>(component, name);
}
std::optional<bool> PeekBool(engine::Component& component, const std::string& name) { return PeekAs<bool>(component, name); }
std::optional<Vector2> PeekVector2(engine::Component& component, const std::string& name) {
  return PeekAs<Vector2>(component, name);
}
std::optional<std::string> PeekString(engine::Component& component, const std::string& name) {
  return PeekAs<std::string>(component, name);
}

// Null covers both a missing reference field and one that points at nothing.
engine::Component* PeekComponent(engine::Component& component, const std::string& name) {
  return PeekAs<engine::Component*>(component, name).value_or(nullptr);
}

// Goes through the components in list order, skipping empty entries; the pointer returned carries
// no ownership.
engine::Component* ComponentNamed(const engine::GameObject& object, const std::string& typeName) {
  for (const auto& c : object.Components())
    if (c && typeName == c->TypeName()) return c.get();
  return nullptr;
}
