// HttpNetwork: the process-wide HTTP client (HttpClient::Shared()) as the engine's
// NetworkService. Handed to InstallRuntimeSystems, it is polled once a frame, paces the
// engine's clock while requests are in flight and is shut down (ShutdownShared) with the
// engine.
#pragma once
#include <memory>

#include "platform/engine/runtime/network_service.h"

namespace engine {

/// A NetworkService over HttpClient::Shared().
[[nodiscard]] std::unique_ptr<NetworkService> HttpNetwork();

}  // namespace engine
