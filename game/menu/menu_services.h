// MenuServices: the framework services the menu uses, or null while the framework is not
// up (scenes and tests also run without it; asking earlier would only log errors).
#pragma once
#include <string>

namespace Veyra {
class Ads;
class ControlInput;
}  // namespace Veyra

namespace MenuServices {

/// The framework's ad orchestrator, or null.
[[nodiscard]] Veyra::Ads* Ads();
/// The framework's named input, or null.
[[nodiscard]] Veyra::ControlInput* Input();
/// Tracks the analytics event `name` (nothing without the framework).
void Track(const std::string& name);
/// The settings variable `name`, or `defaultValue` when missing or the framework is not up.
[[nodiscard]] std::string Variable(const std::string& name, const std::string& defaultValue);

}  // namespace MenuServices
