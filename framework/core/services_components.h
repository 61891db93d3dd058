// Registers the scene component types of the framework's services (analytics, play,
// notifications, runtime host, DontDestroy) with engine::ComponentRegistry. Called once by
// the program and by tests before scenes load; calling it again is harmless.
#pragma once

namespace Veyra {

/// Registers Analytics, EasyTrackEvent, Play, EasyPlayService, Notifications, VYRuntime, DontDestroy.
void RegisterServicesComponents();

}  // namespace Veyra
