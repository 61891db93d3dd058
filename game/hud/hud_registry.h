// The hud area's scene component types.
#pragma once

/// Registers the hud area's components by class name.
void RegisterHudComponents();
