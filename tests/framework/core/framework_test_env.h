// The fixture of the framework core tests: a fresh engine on the simulated clock, a
// temporary data folder with its own preferences file, every piece of process-wide
// framework state back to "process start", and the log captured.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/ab_helper.h"
#include "framework/core/core_components.h"
#include "framework/core/core_settings.h"
#include "framework/core/device_type.h"
#include "framework/core/framework_http.h"
#include "framework/core/notifications.h"
#include "framework/core/orrery.h"
#include "framework/core/pq.h"
#include "framework/core/process_state.h"
#include "framework/core/services_components.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/privacy/privacy_consent_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/random.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/system_info.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "platform/sdk/analytics/analytics_platform.h"
#include "platform/sdk/analytics/remote_config.h"
#include "tests/support/temp_folder.h"

namespace veyra_test {

/// Forgets every process-wide value the framework keeps, and the outside-service stand-ins
/// and system facts it configures, as a new process would.
inline void ResetFrameworkProcessState() {
  Veyra::ResetProcessState();
  sdk::analytics::AnalyticsPlatform::ResetDefault();
  sdk::remote_config::RemoteConfig::ResetDefault();
  sdk::ads::MediationSdk::Reset();
  engine::SystemInfo::Reset();
  engine::Application::Reset();
}

/// The smallest usable settings asset, with `profileFields` added to its one profile "test"
/// and `top` added to the asset's own keys (both JSON members without braces).
inline std::string SettingsJson(const std::string& profileFields = "", const std::string& top = "") {
  return R"({ "appVersion": "1.0", "appID": "com.veyra.test", "currentBuildProfile": "test",)" +
         (top.empty() ? std::string() : top + ",") + R"( "buildProfiles": [ { "name": "test")" +
         (profileFields.empty() ? std::string() : ", " + profileFields) + " } ] }";
}

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameworkProcessState();
    engine::Paths::SetDataFolder(data.Path());
    engine::PlayerPrefs::Reset();
    engine::PlayerPrefs::UseFile(data.File("prefs.json"));
    engine::Random::InitState(1234);
    Veyra::RegisterCoreComponents();
    Veyra::RegisterServicesComponents();
    engine::Log::BeginCapture();
    engine = std::make_unique<engine::Engine>();
    engine::Random::InitState(1234);
  }
  void TearDown() override {
    engine.reset();
    ResetFrameworkProcessState();
    engine::PlayerPrefs::Reset();
    engine::Log::EndCapture();
  }

  /// Ends this "process" and starts a new one on the same data folder.
  void Restart() {
    (void)engine::PlayerPrefs::Save();
    engine.reset();
    ResetFrameworkProcessState();
    engine::PlayerPrefs::Reset();
    engine::PlayerPrefs::UseFile(data.File("prefs.json"));
    completed_ = false;
    completedWith_.clear();
    engine::Log::ClearCapture();
    engine = std::make_unique<engine::Engine>();
  }

  /// Writes a settings asset into the data folder and makes the framework read it.
  void UseSettings(const std::string& json) {
    engine::testing::WriteFile(data.File("CoreSettings.json"), json);
    Veyra::CoreSettings::UseFile(data.File("CoreSettings.json"));
  }

  /// A root object with a VyApi configured by `configure` before it wakes.
  template <class F>
  Veyra::VyApi* MakeRoot(F&& configure) {
    engine::GameObject* go = engine::GameObject::Create("Veyra");
    go->SetActive(false);
    auto* api = go->AddComponent<Veyra::VyApi>();
    configure(*api);
    go->SetActive(true);
    return api;
  }
  Veyra::VyApi* MakeRoot() {
    return MakeRoot([](Veyra::VyApi&) {});
  }

  /// Runs frames until the start-up routine raised OnInitComplete (at most `maxSeconds` of clock time).
  bool RunUntilStarted(double maxSeconds = 60) {
    return engine->RunUntil([this] { return completed_; }, static_cast<int64_t>(maxSeconds * 60));
  }
  void WatchInitComplete() {
    Veyra::VyApi::OnInitComplete().Add([this](bool done) {
      completed_ = true;
      completedWith_.push_back(done);
      completedAt_ = engine->clock().RealtimeSinceStartup();
    });
  }

  /// True when a captured line, as printed ("W [veyra] text"), contains `fragment`.
  static bool LogHas(const std::string& fragment) { return LineIndex(fragment) >= 0; }
  /// Index of the first captured line containing `fragment`, or -1.
  static int LineIndex(const std::string& fragment, int from = 0) {
    auto lines = engine::Log::Captured();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<size_t>(i)].Format().find(fragment) != std::string::npos) return i;
    return -1;
  }

  engine::testing::TempFolder data;
  std::unique_ptr<engine::Engine> engine;
  bool completed_ = false;
  std::vector<bool> completedWith_;
  double completedAt_ = -1;
};

}  // namespace veyra_test
