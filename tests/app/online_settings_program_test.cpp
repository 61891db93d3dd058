// The program's headless runs against the dev content server: the online settings
// document reaches the settings and the build profile, and bad answers only warn.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/app/run_command.h"
#include "tests/support/temp_folder.h"
#include "tools/devserver/dev_server.h"

namespace {

// The same name appears twice with different platforms, so the greeting tells which entry the
// filter let through. The cooldown depends on the build profile instead, and its 45 is looked for
// in the dumped profile.
const char* const SETTINGS_XML = R"(<?xml version="1.0"?>
<settings>
  <properties>
    <prop name="vy_ads_cooldown" value="45" profile="desktop-linux"/>
    <prop name="greeting" value="hello from the server" platform="android"/>
    <prop name="greeting" value="hello tv" platform="AndroidTV"/>
  </properties>
</settings>
)";

// Gives an empty string when the file cannot be opened. As JSON that fails to parse, so missing
// packaged settings stop the set-up.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// `exitCode` is -1 when the program could not be started or was ended by a signal.
struct ProgramRun {
  int exitCode;
  std::string output;
};

class OnlineSettingsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(content.File("settings.xml")) << SETTINGS_XML;
    // The settings file is written before the server starts, and the server's address is asked for
    // only after Start has succeeded.
    server = std::make_unique<devserver::DevServer>(devserver::DevServerOptions{content.Path()});
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    // The packaged settings, with online settings switched on and pointed at the server.
    const char* src = std::getenv("VEYRA_SOURCE_DIR");
    nlohmann::json settings = nlohmann::json::parse(ReadAll(std::string(src) + "/assets/Settings/CoreSettings.json"));
    // Changes every profile, so the run uses the test server whichever profile it selects.
    for (auto& profile : settings["buildProfiles"]) {
      profile["onlineSettings"] = true;
      profile["onlineSettingsURL"] = server->Url("/settings.xml") + "?t=@@rnd@@";
    }
    std::ofstream(data.File("core.json")) << settings.dump(2);
  }
  void TearDown() override { server->Stop(); }

  ProgramRun RunProgram(const std::string& extra) {
    app::testing::RunResult r = app::testing::RunCommand(
        "'" + app::testing::Binary() + "' --headless --frames 300 --dump-settings --core-settings '" + data.File("core.json") +
        "' --data-dir '" + data.Path() + "' --log '" + data.File("run.log") + "' " + extra);
    return {r.exitCode, r.output};
  }

  // Two folders keep what the server offers apart from what the program reads and writes locally.
  engine::testing::TempFolder content;
  engine::testing::TempFolder data;
  std::unique_ptr<devserver::DevServer> server;
};

}  // namespace

TEST_F(OnlineSettingsProgramTest, TheDocumentReachesTheSettingsWithItsProfileAndPlatformFilters) {
  ProgramRun phone = RunProgram("");
  ASSERT_EQ(phone.exitCode, 0) << phone.output;
  EXPECT_GE(server->RequestCount("/settings.xml"), 1) << "the cache-busting query does not change the file";
  EXPECT_NE(phone.output.find("greeting = hello from the server  [online]"), std::string::npos) << phone.output;
  EXPECT_NE(phone.output.find("adCooldownTime = 45"), std::string::npos) << "the online value reached the profile";
  // Read before the second run, which is given the same log file.
  std::string log = ReadAll(data.File("run.log"));
  EXPECT_EQ(log.find("W [veyra] online settings"), std::string::npos) << log;
  EXPECT_NE(log.find("Loaded scene 'MainMenu'"), std::string::npos);

  // Only the device kind changes; the server and its document stay the same. The other greeting
  // must therefore come from the platform filter.
  ProgramRun tv = RunProgram("--device-kind tv");
  ASSERT_EQ(tv.exitCode, 0) << tv.output;
  EXPECT_NE(tv.output.find("greeting = hello tv  [online]"), std::string::npos) << tv.output;
}

TEST_F(OnlineSettingsProgramTest, ABadAnswerWarnsAndTheStartUpCarriesOn) {
  devserver::Fault garbage;
  garbage.body = devserver::BodyFault::Garbage;
  // Set after SetUp has started the server and before the program asks for the file, so its first
  // request already gets the broken body.
  server->SetFault("/settings.xml", garbage);
  ProgramRun r = RunProgram("");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string log = ReadAll(data.File("run.log"));
  // The program still exits with 0, so the warning in the log is the only sign of the bad document
  // that is checked for.
  EXPECT_NE(log.find("W [veyra] online settings file was invalid!"), std::string::npos) << log;
  EXPECT_NE(log.find("Loaded scene 'MainMenu'"), std::string::npos) << "the start-up carried on";
  EXPECT_EQ(r.output.find("[online]"), std::string::npos) << "no online layer from a bad document";
}

// --content-server: the packaged settings point at one server for the run: the online
// settings come from its fixed path, the profile's content fields and the content variables
// follow it, and --dump-settings shows the command-line layer.
TEST_F(OnlineSettingsProgramTest, TheContentServerOptionPointsTheRunAtOneServer) {
  const std::string base = server->Url("/");
  ASSERT_EQ(base.back(), '/');
  const std::string given = base.substr(0, base.size() - 1);  // without the trailing "/"
  app::testing::RunResult r = app::testing::RunCommand("'" + app::testing::Binary() +
                                                       "' --headless --frames 300 --dump-settings --content-server '" + given +
                                                       "' --data-dir '" + data.Path() + "' --log '" + data.File("run.log") + "'");
  const std::string& out = r.output;
  ASSERT_EQ(r.exitCode, 0) << out;
  EXPECT_GE(server->RequestCount("/settings.xml"), 1) << "the online settings at their fixed path";
  EXPECT_NE(out.find("greeting = hello from the server  [online]"), std::string::npos) << out;
  for (const std::string& line :
       {"vy_content_server = " + base + "  [command line]",
        "vy_promo_server = " + base + "cp/feed.xml?appid=@@appid@@&version=@@version@@&lang=@@lang@@&devicetype=@@devicetype@@  [command line]",
        "vy_ads_nativeserver = " + base + "native/  [command line]", std::string("onlineSettings = true"),
        "onlineSettingsURL = " + base + "settings.xml", "assetBundleServerURL = " + base + "bundles/"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST(ContentServerOption, TakesOnlyAnHttpBaseAndSaysWhyOtherwise) {
  struct Case {
    const char* value;
    const char* why;
  } cases[] = {{"ftp://example.com/", "needs an http:// or https:// URL"},
               {"/srv/content", "needs an http:// or https:// URL"},
               {"http://127.0.0.1:8080/?x=1", "takes the server's base URL, without a query or fragment"},
               {"http://127.0.0.1:8080/a b", "must not hold blanks"}};
  for (const Case& c : cases) {
    app::testing::RunResult r =
        app::testing::RunCommand("'" + app::testing::Binary() + "' --headless --frames 1 --content-server '" + c.value + "'");
    const std::string& out = r.output;
    EXPECT_EQ(r.exitCode, 2) << c.value << ": " << out;
    EXPECT_NE(out.find(std::string("--content-server ") + c.why), std::string::npos) << out;
    EXPECT_NE(out.find(c.value), std::string::npos) << "the message names the value";
  }
}
