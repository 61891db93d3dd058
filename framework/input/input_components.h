// Registers the gaze and menu components of the framework's input with the engine's
// component registry, so scene files and prefabs can name them.
#pragma once

namespace Veyra {

/// Registers "GazeCrosshair" and the other gaze and menu component types (once).
void RegisterInputComponents();

}  // namespace Veyra
