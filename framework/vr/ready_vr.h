// ReadyVR: the VR system once the framework has started, else null. Asking the root earlier
// would try to start it (and log when no root exists).
#pragma once
#include "framework/core/vy_api.h"
#include "framework/vr/vr_system.h"

namespace Veyra {

/// The VR system after start-up; null before it or without a root.
[[nodiscard]] inline VRSystem* ReadyVR() { return VyApi::IsInitDone() ? VyApi::VR() : nullptr; }

}  // namespace Veyra
