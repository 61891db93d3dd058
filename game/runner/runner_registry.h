// The runner area's scene component types.
#pragma once

/// Registers the runner area's components by class name.
void RegisterRunnerComponents();
