// The framework's command-line options and the settings listing of --dump-settings.
#include <gtest/gtest.h>

#include "framework/core/framework_options.h"
#include "framework/core/framework_start.h"
#include <filesystem>

#include "tests/framework/core/fifo_guard.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {
namespace {

using Veyra::FrameworkOptions;
using Veyra::ParseFrameworkOption;

// The code checks how command-line arguments become FrameworkOptions, how those are applied to the
// settings, the simulated services and the device kind, and what the settings listing prints.
// Parsing only fills the options and an error text; applying them is a separate step that reads
// files and can fail with a cause. The listing test goes through the whole path, from options
// through start-up to captured output. Settings and options are applied to shared state, so tests
// that try several in a row reset it or overwrite it.
TEST(FrameworkOptionsTest, EachOptionTakesItsValue) {
  const std::vector<std::string> args = {"--headless",      "--core-settings", "s.json",  "--profile", "desk",
                                         "--remote-config", "http://h/r.json", "--ads-config", "a.json",
                                         "--device-kind",   "tv",              "--dump-settings", "--frames", "3"};
  FrameworkOptions o;
  std::string error;
  std::vector<std::string> left;
  // The parser moves `i` past what it takes, and the caller moves it for what it does not. Here
  // "--headless" at 0 is left over and `i` becomes 1, then "--core-settings" takes two entries and
  // `i` becomes 3.
  for (size_t i = 0; i < args.size();) {
    if (ParseFrameworkOption(args, i, o, error)) continue;
    // False has two meanings: with an empty error the argument is simply not a framework option,
    // and with a text it is a bad one. Without this check a bad option would be counted as left
    // over.
    ASSERT_TRUE(error.empty()) << error;
    left.push_back(args[i++]);
  }
  EXPECT_EQ(left, (std::vector<std::string>{"--headless", "--frames", "3"})) << "the program's own options stay for it";
  EXPECT_EQ(o.coreSettingsFile, "s.json");
  EXPECT_EQ(o.profile, "desk");
  EXPECT_EQ(o.remoteConfig, "http://h/r.json");
  EXPECT_EQ(o.adsConfig, "a.json");
  EXPECT_EQ(o.deviceKind, "tv");
  EXPECT_TRUE(o.dumpSettings);
}

TEST(FrameworkOptionsTest, MissingAndBadValuesAreErrors) {
  struct Case {
    std::vector<std::string> args;
    // The full text is compared, so a change of wording in the parser needs the same change here.
    // An empty value counts as a missing one.
    const char* error;
  } cases[] = {{{"--profile"}, "--profile needs a value"},
               {{"--core-settings", ""}, "--core-settings needs a value"},
               {{"--device-kind", "fridge"}, "--device-kind takes handheld, desktop or tv, not 'fridge'"},
               {{"--device-kind", "console"}, "--device-kind takes handheld, desktop or tv, not 'console'"}};
  for (const Case& c : cases) {
    FrameworkOptions o;
    std::string error;
    size_t i = 0;
    EXPECT_FALSE(ParseFrameworkOption(c.args, i, o, error));
    EXPECT_EQ(error, c.error);
    // A refused option leaves the index where it was, so the caller can still point at the
    // argument at fault.
    EXPECT_EQ(i, 0u) << "nothing taken";
  }
  EXPECT_NE(Veyra::FrameworkUsageText().find("--dump-settings"), std::string::npos);
}

TEST(FrameworkOptionsTest, SecretsAreMasked) {
  EXPECT_EQ(Veyra::MaskSecret(""), "");
  // A short value is hidden completely, since two visible characters would give away much of it.
  // The longer one keeps its first two, and the four stars are the same for any length. An empty
  // value stays empty, which shows that nothing is set.
  EXPECT_EQ(Veyra::MaskSecret("short"), "****");
  EXPECT_EQ(Veyra::MaskSecret("sim-desktop-sdk-key-0001"), "si****");
}

class DumpSettingsTest : public FrameworkTest {};

TEST_F(DumpSettingsTest, ListsVariablesWithTheirLayerTheGroupAndTheProfileAfterApplyToProfile) {
  engine::testing::WriteFile(data.File("remote.json"), R"({"vy_ads_cooldown": "30", "vy_ads_applovinkey": "remote-secret-key"})");
  UseSettings(SettingsJson(R"("appLovingSdkKey": "profile-secret-sdk-key", "defaultVariables": [ {"name": "from_profile", "value": "p"} ])",
                           R"("defaultSharedVariables": [ {"name": "shared", "value": "s"}, {"name": "b_shared", "value": "sb"} ])"));
  Veyra::FrameworkOptions o;
  o.remoteConfig = data.File("remote.json");
  o.dumpSettings = true;
  std::string error;
  ASSERT_TRUE(Veyra::ApplyFrameworkOptions(o, error)) << error;
  Veyra::Settings::onlineSettings()["online_one"] = "o";
  WatchInitComplete();
  testing::internal::CaptureStdout();
  MakeRoot();
  const bool started = RunUntilStarted();
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(started);
  for (const char* line : {"profile: test\n", "ab group: (none)\n", "  vy_ads_cooldown = 30  [remote]\n",
                           "  online_one = o  [online]\n", "  from_profile = p  [default]\n", "  shared = s  [default]\n",
                           "  vy_ads_applovinkey = re****  [remote]\n", "  adCooldownTime = 30\n",
                           "  appLovinKey = re****\n", "  appLovingSdkKey = pr****\n", "  target = Unknown\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find("secret"), std::string::npos) << "no secret in the clear";

  Veyra::ABHelper::_abId() = "b";
  const std::string grouped = Veyra::DumpSettings();
  EXPECT_NE(grouped.find("ab group: b\n"), std::string::npos);
  EXPECT_NE(grouped.find("  shared = sb  [ab b, default]\n"), std::string::npos) << grouped;
  EXPECT_EQ(grouped.find("  b_shared ="), std::string::npos) << "the shadowing name is shown under the shadowed one";
}

TEST_F(DumpSettingsTest, OptionsThatCannotBeAppliedAreReported) {
  std::string error;
  // One refused set of options and a fragment that its error must contain. Fragments keep the
  // cases free of the temporary paths in the messages.
  struct Case {
    Veyra::FrameworkOptions options;
    const char* error;
  };
  std::vector<Case> cases;
  {
    Veyra::FrameworkOptions o;
    o.coreSettingsFile = data.File("absent.json");
    cases.push_back({o, "cannot read the settings file"});
  }
  {
    // The file itself is valid, so the refusal can come only from the profile name.
    engine::testing::WriteFile(data.File("ok.json"), SettingsJson());
    Veyra::FrameworkOptions o;
    o.coreSettingsFile = data.File("ok.json");
    o.profile = "nope";
    cases.push_back({o, "no build profile named 'nope'"});
  }
  {
    Veyra::FrameworkOptions o;
    o.adsConfig = data.File("absent-ads.json");
    cases.push_back({o, "the ad simulation"});
  }
  // Every file option is checked before the run: a missing file, a folder, a pipe or a
  // device is refused at once with its cause (a URL is fetched at start-up instead).
  std::filesystem::create_directory(data.File("folder"));
  // The guard must outlive the loop that applies the cases, since its destructor removes the pipe
  // and the path would then count as missing.
  FifoGuard fifo(data.File("pipe"));
  ASSERT_TRUE(fifo.ok());
  using Field = std::string Veyra::FrameworkOptions::*;
  const struct {
    Field field;
    const char* what;
  } fileOptions[] = {{&Veyra::FrameworkOptions::coreSettingsFile, "settings file"},
                     {&Veyra::FrameworkOptions::remoteConfig, "remote configuration"},
                     {&Veyra::FrameworkOptions::adsConfig, "ad simulation"}};
  const struct {
    std::string path;
    const char* cause;
  } badFiles[] = {{data.File("absent"), "does not exist"},
                  {data.File("folder"), "is a folder"},
                  {fifo.path(), "is a pipe (FIFO)"},
                  {"/dev/null", "is a device"}};
  // Three options times four bad paths, each checked once for the cause and once for the option's
  // name, give 24 cases besides the three above.
  for (const auto& option : fileOptions)
    for (const auto& file : badFiles) {
      Veyra::FrameworkOptions o;
      o.*option.field = file.path;
      cases.push_back({o, file.cause});
      cases.push_back({o, option.what});
    }
  for (const Case& c : cases) {
    // The settings are reset before each case so that a file read by one, such as ok.json, cannot
    // affect the next.
    Veyra::CoreSettings::Reset();
    std::string error;
    EXPECT_FALSE(Veyra::ApplyFrameworkOptions(c.options, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  Veyra::FrameworkOptions url;
  // The upper-case scheme must still be recognised as a URL, or the value would be refused as a
  // missing file. Applying it succeeds without a server, and the source keeps the spelling it was
  // given.
  url.remoteConfig = "HTTP://127.0.0.1:9/remote.json";
  ASSERT_TRUE(Veyra::ApplyFrameworkOptions(url, error)) << error;
  EXPECT_EQ(sdk::remote_config::RemoteConfig::Default().Source(), url.remoteConfig);
  Veyra::FrameworkOptions tv;
  tv.deviceKind = "tv";
  ASSERT_TRUE(Veyra::ApplyFrameworkOptions(tv, error));
  EXPECT_EQ(Veyra::Settings::GetDeviceTypeHelper(), Veyra::DeviceType::TV);
  // Applied after "tv", this must replace the earlier kind, so the device kind is not fixed by its
  // first use.
  Veyra::FrameworkOptions desktop;
  desktop.deviceKind = "desktop";
  ASSERT_TRUE(Veyra::ApplyFrameworkOptions(desktop, error));
  EXPECT_EQ(Veyra::Settings::GetDeviceTypeHelper(), Veyra::DeviceType::Desktop);
}

}  // namespace
}  // namespace veyra_test
