// RegisterGameComponents: the game's scene component types by name. What the game keeps for a
// run (the last score, the run and unlock listeners, the shared models) belongs to the engine
// that runs it and ends with it.
#pragma once

/// Registers the game's components with the scene registry (once is enough; later calls do nothing).
void RegisterGameComponents();
