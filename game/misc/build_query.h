// GameBuild: what the game asks of the running build: its profile's flags, whether VR is
// on, and the screen-fit factor of menus laid out for 16:9. Before the framework is up
// there is no profile and no VR system: no flags, normal mode.
#pragma once
#include <string>

namespace GameBuild {

/// True when the build profile holds the flag `name` ("DAYDREAM", "LOW_END").
[[nodiscard]] bool HasFlag(const std::string& name);
/// True when the framework's VR system has VR on.
[[nodiscard]] bool VREnabled();
/// clamp(main camera aspect / 1.77, 0.5, 1): below 1 on screens narrower than 16:9; 1 without a camera.
[[nodiscard]] float ScreenFitFactor();

}  // namespace GameBuild
