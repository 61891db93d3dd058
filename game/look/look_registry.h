// The look area's scene component types and process-wide state.
#pragma once

/// Registers the look area's components by class name.
void RegisterLookComponents();
/// Forgets the look area's process-wide state.
void ResetLookProcessState();
