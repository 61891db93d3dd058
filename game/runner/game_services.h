// GameServices: the few framework answers the runner asks for, safe to ask before the
// framework root exists (tests, tools): then there is no build flag, no VR, no input and
// no settings variable.
#pragma once
#include <optional>
#include <string>

namespace GameServices {

/// True when the build profile has the flag "DAYDREAM".
[[nodiscard]] bool IsDaydreamBuild();
/// True when the framework's VR system reports VR on.
[[nodiscard]] bool VRSystemEnabled();
/// True when the framework input's "Back" was pressed this frame.
[[nodiscard]] bool BackPressedThisFrame();
/// Shows or hides the VR system's gaze reticle (nothing before the framework started).
void EnableReticle(bool turnOn);
/// The settings variable `name`, or empty.
[[nodiscard]] std::optional<std::string> Variable(const std::string& name);

}  // namespace GameServices
