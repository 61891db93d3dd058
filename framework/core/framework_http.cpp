// FrameworkHttp: the installed client or the shared one.
#include "framework/core/framework_http.h"

#include "platform/net/http_client.h"

namespace Veyra::Internal {

namespace {
engine::HttpClient*& Installed() {
  static engine::HttpClient* client = nullptr;
  return client;
}
}  // namespace

engine::HttpClient& FrameworkHttp::Client() { return Installed() ? *Installed() : engine::HttpClient::Shared(); }
void FrameworkHttp::Use(engine::HttpClient* client) { Installed() = client; }

}  // namespace Veyra::Internal
