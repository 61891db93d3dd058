// The fixture of the promotion tests that talk to a content server: the framework services'
// fixture with the runtime systems (the network polled) and the dev content server serving
// the repository's devcontent/ on a free loopback port.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/services/installed_packages.h"
#include "platform/net/http_network.h"
#include "tests/framework/services/services_fixture.h"
#include "tools/devserver/dev_server.h"

namespace veyra_test {

/// The repository's sample content.
inline std::string DevContent() {
  const char* src = std::getenv("VEYRA_SOURCE_DIR");
  return std::string(src ? src : ".") + "/devcontent";
}

class DevContentTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    server = std::make_unique<devserver::DevServer>(devserver::DevServerOptions{DevContent()});
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
  }
  void TearDown() override {
    server->Stop();
    engine::InstalledPackages::Reset();
    ServicesTest::TearDown();
  }

  std::unique_ptr<devserver::DevServer> server;
};

}  // namespace veyra_test
