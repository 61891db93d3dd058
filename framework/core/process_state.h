// ResetProcessState: every process-wide value the framework keeps, back to what a new
// process starts with: the root's flags and events, the settings layers and the loaded asset,
// the A/B group, the task queue, the companion service switch, notifications, consent,
// the ad flags and the cached mediation configuration, the installed HTTP client, the UI mode.
// One place beside the state, so tests and repeated in-process runs cannot miss a piece.
// The engine layer's own state (SDK stand-ins, system info, preferences) is reset by the engine.
#pragma once

namespace Veyra {

/// Forgets the framework's process-wide state (call with no engine running, or before a new one).
void ResetProcessState();

}  // namespace Veyra
