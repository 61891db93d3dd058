// The flow area's scene component types.
#pragma once

/// Registers the flow area's components by class name.
void RegisterFlowComponents();
