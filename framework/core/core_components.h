// Registers the framework core's scene components (VyApi, PQ, Settings, ...) with the
// engine's component registry, so scene files can name them. Called by the program and tests.
#pragma once

namespace Veyra {

/// Registers "VyApi", "PQ", "Settings", "ControlInput", "Orrery", "CrossPromoService" and the VR
/// components (RegisterVRComponents).
void RegisterCoreComponents();

}  // namespace Veyra
