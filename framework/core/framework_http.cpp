// FrameworkHttp: the installed client or the shared one.
#include "framework/core/framework_http.h"

#include "platform/engine/core/engine.h"
#include "platform/net/http_client.h"

namespace Veyra::Internal {

namespace {
// The client installed for one run, held by its engine.
struct InstalledHttp final : engine::EngineService {
  engine::HttpClient* client = nullptr;
};
engine::HttpClient*& Installed() { return engine::Engine::Current().Service<InstalledHttp>().client; }
}  // namespace

engine::HttpClient& FrameworkHttp::Client() { return Installed() ? *Installed() : engine::HttpClient::Shared(); }
void FrameworkHttp::Use(engine::HttpClient* client) { Installed() = client; }

}  // namespace Veyra::Internal
