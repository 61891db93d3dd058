// The flow area's scene component types and process-wide state.
#pragma once

/// Registers the flow area's components by class name.
void RegisterFlowComponents();
/// Forgets the flow area's process-wide state.
void ResetFlowProcessState();
