// FieldPeek: reads one named field of a component through its field list, the way a scene
// file sees it, so the autopilot can read a scene (bounds, oxygen) without depending on the
// component's class. Reading only: the values are copied out, never written back.
#pragma once
#include <optional>
#include <string>

#include "platform/engine/core/math.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

/// The float (or int) field `name` of `component`, or nothing.
[[nodiscard]] std::optional<float> PeekFloat(engine::Component& component, const std::string& name);
/// The bool field `name` of `component`, or nothing.
[[nodiscard]] std::optional<bool> PeekBool(engine::Component& component, const std::string& name);
/// The 2-D vector field `name` of `component`, or nothing.
[[nodiscard]] std::optional<engine::Vector2> PeekVector2(engine::Component& component, const std::string& name);
/// The string field `name` of `component`, or nothing.
[[nodiscard]] std::optional<std::string> PeekString(engine::Component& component, const std::string& name);
/// The component the reference field `name` of `component` points at, or null.
[[nodiscard]] engine::Component* PeekComponent(engine::Component& component, const std::string& name);
/// The first component of `object` whose type is named `typeName`, or null.
[[nodiscard]] engine::Component* ComponentNamed(const engine::GameObject& object, const std::string& typeName);
