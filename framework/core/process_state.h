// ResetProcessState: what the framework keeps for the whole process, back to what a new
// process starts with: today only the device's UI mode (a fact of the device, not of a run).
// Everything a run keeps (the root's flags and events, the settings layers and the loaded
// asset, the A/B group, the task queue, consent, the ad flags, the installed HTTP client, the
// VR runtime choice, the desktop controls) belongs to the engine that runs it and ends with it.
// The engine layer's own process-wide state (SDK stand-ins, system info) is reset by the engine.
#pragma once

namespace Veyra {

/// Forgets the framework's process-wide state.
void ResetProcessState();

}  // namespace Veyra
