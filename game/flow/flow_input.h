// Input questions of the scene flow, through the framework's unified input. Without a
// started framework there is no input to ask (and asking would start one), so they answer no.
#pragma once

/// "Back" went down this frame.
[[nodiscard]] bool BackPressedThisFrame();
