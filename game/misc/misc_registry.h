// The misc area's scene component types and process-wide state.
#pragma once

/// Registers the misc area's components by class name.
void RegisterMiscComponents();
/// Forgets the misc area's process-wide state.
void ResetMiscProcessState();
