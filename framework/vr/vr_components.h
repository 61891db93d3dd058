// RegisterVRComponents: the VR subsystem's scene component types by name.
#pragma once

namespace Veyra {

/// Registers "VRSystem", "UniversalVRViewer", "CenterViewDirectionVR", "GvrManager",
/// "GvrControllerSettings", "GvrControllerTransformManager", "NoGyroHeadTracking",
/// "GyroCamera", "TouchMouseCamera", "VREmulatorInput" and "TrackPosition" (once).
void RegisterVRComponents();

}  // namespace Veyra
