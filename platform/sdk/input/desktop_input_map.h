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

namespace sdk::input {

/// The fallback controller's tag in the desktop map.
constexpr const char* DESKTOP_FALLBACK_TAG = "Veyra_Fallback";

/// The desktop input map for `controls` (only the header's fields are read, so no window is needed).
[[nodiscard]] InputMapConfig DesktopInputMap(const engine::DesktopControls& controls,
                                             const std::string& fallbackTag = DESKTOP_FALLBACK_TAG);

}  // namespace sdk::input
