// PressPoint: where a person would press a UI element on the screen: the centre of its rect
// in screen pixels (bottom-left origin), when it is shown and can be pressed.
#pragma once
#include <optional>
#include <string>

#include "platform/engine/core/math.h"

namespace engine {
class GameObject;
}

/// The centre of `object`'s rect on the screen; nothing when it is hidden, not interactable,
/// has no rect or lies off the screen.
[[nodiscard]] std::optional<engine::Vector2> PressPoint(const engine::GameObject& object);
/// The press point of the first object named `name` that has one.
[[nodiscard]] std::optional<engine::Vector2> PressPointOf(const std::string& name);
