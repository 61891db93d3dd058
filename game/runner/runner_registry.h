// The runner area's scene component types and process-wide state.
#pragma once

/// Registers the runner area's components by class name.
void RegisterRunnerComponents();
/// Forgets the runner area's process-wide state.
void ResetRunnerProcessState();
