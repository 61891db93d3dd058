// FrameworkHttp: the HTTP client the framework's own fetches use (online settings): the
// process-wide client unless a test or tool installs another (one over a stand-in
// transport, for instance). An installed client is polled by whoever installed it.
#pragma once

namespace engine {
class HttpClient;
}

namespace Veyra::Internal {

class FrameworkHttp {
 public:
  /// The installed client, else engine::HttpClient::Shared().
  [[nodiscard]] static engine::HttpClient& Client();
  /// Installs `client` for the current engine's run (not owned; null: back to the shared one).
  static void Use(engine::HttpClient* client);
};

}  // namespace Veyra::Internal
