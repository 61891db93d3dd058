// The hud area's scene component types and process-wide state.
#pragma once

/// Registers the hud area's components by class name.
void RegisterHudComponents();
/// Forgets the hud area's process-wide state.
void ResetHudProcessState();
