// The fixture of the services tests: the framework core's fixture, the service stand-ins
// reset, and helpers to start a real root or to stand in for one, and to read the record.
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "framework/core/analytics.h"
#include "framework/core/internal_util.h"
#include "framework/core/play.h"
#include "platform/engine/core/scene.h"
#include "platform/sdk/notifications/local_notifications.h"
#include "platform/sdk/play/social_platform.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {

class ServicesTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ResetServices();
  }
  void TearDown() override {
    ResetServices();
    FrameworkTest::TearDown();
  }
  static void ResetServices() {
    sdk::notifications::LocalNotifications::ResetDefault();
    sdk::play::SocialPlatform::ResetDefault();
  }

  /// Starts a real root over a settings asset whose profile has `profileFields`, and runs
  /// until its initialisation is done (no ad cache, no ready action).
  Veyra::VyApi* StartRoot(const std::string& profileFields = "", const std::string& top = "") {
    UseSettings(SettingsJson(profileFields, top));
    Veyra::VyApi* root = MakeRoot([](Veyra::VyApi& api) {
      api.cacheAd = false;
      api.actionReady = Veyra::ActionReady::Nothing;
    });
    EXPECT_TRUE(engine->RunUntil([] { return Veyra::VyApi::IsInitDone(); }, 60 * 30)) << "the framework did not start";
    return root;
  }

  /// Makes the framework count as started with a ready analytics platform, without a root.
  static void PretendStarted(bool platformReady = true) {
    Veyra::VyApi::initDone() = true;
    Veyra::VyApi::firebaseReady() = platformReady;
  }

  /// An active scene named `name` with build index `buildIndex`.
  engine::Scene* ActiveScene(const std::string& name, int buildIndex) {
    engine::Scene* scene = engine->CreateScene(name);
    scene->buildIndex = buildIndex;
    engine->SetActiveScene(scene);
    return scene;
  }

  /// Every record of analytics.jsonl, parsed.
  [[nodiscard]] std::vector<nlohmann::json> Records() const {
    std::vector<nlohmann::json> out;
    const std::string text = engine::testing::ReadFile(data.File("analytics.jsonl"));
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      out.push_back(nlohmann::json::parse(text.substr(start, end - start), nullptr, false));
    return out;
  }
  /// Only the event records (not user-property changes).
  [[nodiscard]] std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> out;
    for (auto& r : Records())
      if (r.contains("event")) out.push_back(r);
    return out;
  }
};

}  // namespace veyra_test
