// DesktopInputMap: the input map of the desktop build, from the desktop controls (the
// same file the window reads): Submit and Back/Cancel on the keys and pad buttons the
// window presses for them (usually Return / pad A and Escape / pad B), the tilt keys and
// the left stick on "Horizontal" and "Vertical", every pad button and stick on its own
// action, and the keyboard fallback controller tagged `fallbackTag` for code to feed.
#pragma once
#include <string>

#include "platform/sdk/input/input_map.h"

namespace engine {
struct DesktopControls;
}

namespace Veyra {

/// The desktop input map for `controls` (only the struct's fields are read: no window is needed).
[[nodiscard]] sdk::input::InputMapConfig DesktopInputMap(const engine::DesktopControls& controls,
                                                         const std::string& fallbackTag = "Veyra_Fallback");

}  // namespace Veyra
