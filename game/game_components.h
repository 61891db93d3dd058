// RegisterGameComponents: the game's scene component types by name; ResetGameProcessState:
// the game's process-wide values back to what a new process starts with.
#pragma once

/// Registers the game's components with the scene registry (once is enough; later calls do nothing).
void RegisterGameComponents();

/// Forgets the game's process-wide state (call with no engine running, or before a new one).
void ResetGameProcessState();
