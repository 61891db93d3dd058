// A fresh engine on the simulated clock, a temporary data folder and fresh stand-ins per test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/net/http_client.h"
#include "platform/sdk/analytics/analytics_platform.h"
#include "platform/sdk/analytics/remote_config.h"
#include "tests/support/temp_folder.h"

namespace sdk::testing {

class AnalyticsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    engine::Paths::SetDataFolder(folder.Path());
    engine = std::make_unique<engine::Engine>();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    sdk::analytics::AnalyticsPlatform::ResetDefault();
    sdk::remote_config::RemoteConfig::ResetDefault();
    engine::Log::BeginCapture();
  }
  void TearDown() override {
    sdk::analytics::AnalyticsPlatform::ResetDefault();
    sdk::remote_config::RemoteConfig::ResetDefault();
    engine.reset();
    engine::Log::EndCapture();
  }

  /// The record's lines as written.
  [[nodiscard]] std::vector<std::string> RecordLines() const {
    // Only text ended by a newline counts as a line: "a\nb" yields just "a". A half-written last
    // line would therefore show up as a missing one.
    std::vector<std::string> lines;
    std::string text = engine::testing::ReadFile(folder.File("analytics.jsonl"));
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

  // Declared before the engine so that it is destroyed after it, since members go in reverse
  // order.
  engine::testing::TempFolder folder;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace sdk::testing
