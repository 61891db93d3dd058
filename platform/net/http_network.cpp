#include "platform/net/http_network.h"

#include "platform/net/http_client.h"

namespace engine {
namespace {

class SharedHttpNetwork final : public NetworkService {
 public:
  void UseClock(Clock& clock) override { HttpClient::Shared().SetClock(&clock); }
  void Poll() override { HttpClient::Shared().Poll(); }
  void Shutdown() override { HttpClient::ShutdownShared(); }
};

}  // namespace

std::unique_ptr<NetworkService> HttpNetwork() { return std::make_unique<SharedHttpNetwork>(); }

}  // namespace engine
