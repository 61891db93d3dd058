/*
 * Checks the program-wide Application settings and the services that depend on them: opening links
 * in an external program, answering advertising id requests some frames later, and quitting. A
 * link that passes the form check is only logged in headless mode; otherwise it goes to a child
 * process, which engine frames or WaitForURLOpeners later collect. Advertising requests and Quit
 * need a live Engine, so those tests create one and step it by hand. The settings are static
 * state, so the fixture resets them before and after each test.
 */
#include "platform/engine/services/application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/services/system_info.h"
#include "tests/support/temp_folder.h"

using engine::Application;
using engine::Engine;
using engine::Log;
using engine::LogLevel;
using engine::Paths;
using engine::RuntimePlatform;
using engine::SystemInfo;
using engine::testing::ReadFile;
using engine::testing::TempFolder;
using engine::testing::WriteFile;

namespace {

// Every test gets default settings, its own data folder and a fake opener that records the
// arguments it was started with (count, then each argument ending in a NUL byte).
class ApplicationTest : public ::testing::Test {
 protected:
  // A failed assertion here makes GoogleTest skip the test body but still run TearDown. The data
  // folder is set first, so a device id made during the test is stored in the temporary folder.
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    Paths::SetDataFolder(folder.File("data"));
    Application::Reset();
    SystemInfo::Reset();
    Log::BeginCapture();
    opener = folder.File("fake-opener.sh");
    record = folder.File("opened.txt");
    // The redirection covers the whole group, so the file appears even when there are no
    // arguments. Two arguments a and b would give 2, a newline, a, NUL, b, NUL, which tells one
    // argument from several. The path stands in single quotes, so it must not contain one.
    WriteFile(opener, "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" +
                          record + "'\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
  }
  void TearDown() override {
    Application::Reset();
    SystemInfo::Reset();
    Log::EndCapture();
    Paths::SetDataFolder("");
  }
  // Both settings are needed, because in headless mode OpenURL would only log and leave the opener
  // alone.
  void UseFakeOpener() {
    Application::set_headless(false);
    Application::set_urlOpener(opener);
  }
  // Tells that the script has started, not that it has finished: the shell creates the file before
  // anything is written to it. Call WaitForURLOpeners first when the contents matter.
  [[nodiscard]] bool Opened() const { return std::filesystem::exists(record); }

  TempFolder folder;
  std::string opener, record;
};

TEST_F(ApplicationTest, OpenURLRefusesAnythingButWebStoreAndMailLinks) {
  UseFakeOpener();
  // The list covers other schemes, allowed schemes with nothing behind them, text before the
  // scheme and control characters. The last entry gives its length because a plain literal would
  // end at the NUL: 19 characters, the NUL and 4 more make 24.
  const std::vector<std::string> refused = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "JavaScript:alert(1)",
      "data:text/html,<script>x</script>",
      "ftp://files.example.com/a",
      "intent://scan#Intent;end",
      "http://",
      "https:",
      "mailto:",
      "market:details",
      " http://leading.space",
      "-http://looks.like.an.option",
      "www.example.com",
      "http://a.example\nE [app] forged line",
      std::string("http://nul.example/\0tail", 24),
  };
  for (const auto& url : refused) {
    SCOPED_TRACE("url: " + url);
    // Cleared for each URL, so an error logged for an earlier one cannot satisfy the check below.
    Log::ClearCapture();
    EXPECT_FALSE(Application::IsOpenableURL(url));
    EXPECT_FALSE(Application::OpenURL(url));
    EXPECT_TRUE(Log::CapturedContains("OpenURL refused", LogLevel::Error));
    // A newline from the URL would otherwise start a second, forged log line. The length 2 keeps
    // the NUL in the set of characters searched for.
    for (const auto& e : Log::Captured())
      EXPECT_EQ(e.text.find_first_of(std::string("\n\0", 2)), std::string::npos) << "control characters are not echoed";
  }
  // A count of 0 means no child was started, so the file check after it cannot run ahead of a slow
  // opener.
  EXPECT_EQ(Application::WaitForURLOpeners(), 0);
  EXPECT_FALSE(Opened()) << "no refused URL may reach the opener";
}

TEST_F(ApplicationTest, WebStoreAndMailLinksAreOpenable) {
  // The second entry shows that the letter case of the scheme does not matter.
  for (const char* url : {"http://example.com", "HTTPS://example.com/a?b=c&d=e", "market://details?id=com.veyra.runner",
                          "mailto:support@veyra.example?subject=Support"}) {
    EXPECT_TRUE(Application::IsOpenableURL(url)) << url;
  }
}

TEST_F(ApplicationTest, ShellMetacharactersReachTheOpenerAsOneArgument) {
  UseFakeOpener();
  // Accepted as they are, because the check looks at the form of the link and not at shell
  // characters. A launch through a shell command line would split these texts or run parts of
  // them.
  const std::vector<std::string> urls = {
      "http://x; rm -rf /",
      "https://example.com/$(touch pwned)`touch pwned2`",
      "http://example.com/a b 'quoted' \"double\" | cat & echo > out < in * ?",
      "mailto:someone@example.com?subject=$HOME;${PATH}",
  };
  for (const auto& url : urls) {
    SCOPED_TRACE("url: " + url);
    // Otherwise the record of the previous URL could pass for the result of this one.
    std::filesystem::remove(record);
    ASSERT_TRUE(Application::OpenURL(url));
    // The script writes from its own process, so the wait must come before the read. It returns 1
    // for the one opener started in this round.
    EXPECT_EQ(Application::WaitForURLOpeners(), 1);
    ASSERT_TRUE(Opened());
    EXPECT_EQ(ReadFile(record), "1\n" + url + std::string(1, '\0'));
  }
  // Command substitution by a shell would have created these files in the working directory.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

TEST_F(ApplicationTest, TheEngineReapsAnOpenerOnceItEnds) {
  UseFakeOpener();
  Engine engine;
  ASSERT_TRUE(Application::OpenURL("https://example.com"));
  // No frame has run yet, so the opener still counts even if the script is already done.
  EXPECT_EQ(Application::RunningURLOpenerCount(), 1);
  // The opener ends on its own time; the frames notice without anyone waiting for it.
  EXPECT_TRUE(engine.RunUntil([] { return Application::RunningURLOpenerCount() == 0; }, 10000000));
  EXPECT_TRUE(Opened());
  EXPECT_EQ(Application::WaitForURLOpeners(), 0);
}

// The opener is set but headless mode stays on. OpenURL still returns true, so its result does not
// tell a caller whether a program was started.
TEST_F(ApplicationTest, HeadlessRunsOnlyLogTheURL) {
  Application::set_urlOpener(opener);
  ASSERT_TRUE(Application::headless()) << "headless until the window backend says otherwise";
  EXPECT_TRUE(Application::OpenURL("http://x; rm -rf /"));
  EXPECT_EQ(Application::WaitForURLOpeners(), 0);
  EXPECT_FALSE(Opened());
  bool found = false;
  for (const auto& e : Log::Captured())
    if (e.tag == "app" && e.text == "open URL: http://x; rm -rf /") found = true;
  EXPECT_TRUE(found);
}

TEST_F(ApplicationTest, AnOpenerThatCannotStartIsReportedAsAFailure) {
  Application::set_headless(false);
  // Nothing creates this file in the temporary folder. The failed start must be known before
  // OpenURL returns, since it decides the result.
  Application::set_urlOpener(folder.File("no-such-opener"));
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  EXPECT_TRUE(Log::CapturedContains("could not start URL opener", LogLevel::Error));
  EXPECT_EQ(Application::WaitForURLOpeners(), 0);
}

struct AdAnswer {
  std::string id;
  bool tracking = false;
  std::string error;
  int64_t frame = -1;
};

TEST_F(ApplicationTest, AdvertisingIdentifierArrivesFramesLaterNotAtOnce) {
  Engine engine;
  // This step puts the request in frame 1. With a delay of D frames, D - 1 more steps reach frame
  // D without an answer, and the next step brings it in frame D + 1.
  engine.Step();
  std::optional<AdAnswer> answer;
  int calls = 0;
  ASSERT_TRUE(Application::RequestAdvertisingIdentifierAsync([&](const std::string& id, bool tracking, const std::string& error) {
    answer = AdAnswer{id, tracking, error, engine.clock().FrameCount()};
    ++calls;
  }));
  EXPECT_FALSE(answer) << "never answered inside the request";
  engine.Run(Application::ADVERTISING_ID_DELAY_FRAMES - 1);
  EXPECT_FALSE(answer);
  engine.Step();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->frame, 1 + Application::ADVERTISING_ID_DELAY_FRAMES);
  ASSERT_EQ(answer->id.size(), 36u) << answer->id;
  // The UUID form 8-4-4-4-12 has 32 hex digits and 4 dashes, 36 characters in all. The cast is
  // needed because isxdigit is undefined for negative char values.
  for (size_t i = 0; i < answer->id.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    EXPECT_TRUE(dash ? answer->id[i] == '-' : std::isxdigit(static_cast<unsigned char>(answer->id[i])) != 0) << answer->id;
  }
  EXPECT_NE(answer->id, "00000000-0000-0000-0000-000000000000");
  EXPECT_TRUE(answer->tracking);
  EXPECT_EQ(answer->error, "");
  engine.Run(10);
  EXPECT_EQ(calls, 1) << "answered once";

  // Derived from the device's unique id: the same device answers the same id, another device another.
  EXPECT_EQ(Application::AdvertisingIdentifier(), answer->id);
  SystemInfo::set_deviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
  EXPECT_NE(Application::AdvertisingIdentifier(), answer->id);
}

TEST_F(ApplicationTest, AdvertisingAnswerFollowsTrackingAndErrorSettings) {
  Engine engine;
  std::vector<AdAnswer> answers;
  // This local name hides the fixture's record path. The lambda holds references, so answers and
  // engine must outlive any frame that may call it.
  auto record = [&](const std::string& id, bool tracking, const std::string& error) {
    answers.push_back({id, tracking, error, engine.clock().FrameCount()});
  };
  Application::set_advertisingTrackingEnabled(false);
  ASSERT_TRUE(Application::RequestAdvertisingIdentifierAsync(record));
  engine.Run(Application::ADVERTISING_ID_DELAY_FRAMES);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].id, "00000000-0000-0000-0000-000000000000");
  EXPECT_FALSE(answers[0].tracking);

  Application::set_advertisingTrackingEnabled(true);
  // The error takes precedence over the tracking setting: the request is still accepted, but its
  // answer reports tracking as false.
  Application::set_advertisingIdentifierError("service unavailable");
  ASSERT_TRUE(Application::RequestAdvertisingIdentifierAsync(record));
  engine.Run(Application::ADVERTISING_ID_DELAY_FRAMES);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].id, "");
  EXPECT_FALSE(answers[1].tracking);
  EXPECT_EQ(answers[1].error, "service unavailable");
}

TEST_F(ApplicationTest, AdvertisingRequestIsRefusedWhereNoAnswerCanCome) {
  int calls = 0;
  auto count = [&](const std::string&, bool, const std::string&) { ++calls; };
  EXPECT_FALSE(Application::RequestAdvertisingIdentifierAsync(count)) << "no engine";
  {
    // The scope destroys the engine while an accepted request is still waiting, since one step is
    // shorter than the answer delay. If the request were passed on, the 10 frames of the later
    // engine would raise the counter.
    Engine engine;
    Application::set_platform(RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::RequestAdvertisingIdentifierAsync(count)) << "desktop platforms have no advertising id";
    EXPECT_FALSE(Application::RequestAdvertisingIdentifierAsync(nullptr));
    Application::set_platform(RuntimePlatform::IPhonePlayer);
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(count));
    engine.Step();
  }
  Engine later;
  later.Run(10);
  EXPECT_EQ(calls, 0) << "a request dies with the engine that was to answer it";
}

TEST_F(ApplicationTest, QuitAsksTheCurrentEngineAndEndsPlaying) {
  EXPECT_FALSE(Application::isPlaying());
  Application::Quit();
  EXPECT_TRUE(Log::CapturedContains("no engine", LogLevel::Error));
  Engine engine;
  EXPECT_TRUE(Application::isPlaying());
  // The exit code is kept on the engine, and isPlaying turns false at once although the engine
  // object still exists.
  Application::Quit(3);
  EXPECT_TRUE(engine.QuitRequested());
  EXPECT_EQ(engine.ExitCode(), 3);
  EXPECT_FALSE(Application::isPlaying());
}

TEST_F(ApplicationTest, ProgramSettingsKeepWhatIsSetUntilReset) {
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android) << "a simulated phone by default";
  EXPECT_TRUE(Application::isMobilePlatform());
  EXPECT_EQ(Application::identifier(), "com.veyra.runner");
  EXPECT_EQ(Application::targetFrameRate(), -1);
  Application::set_platform(RuntimePlatform::WebGL);
  Application::set_version("2.4.1");
  Application::set_identifier("com.veyra.other");
  Application::set_targetFrameRate(0);
  Application::set_internetReachability(engine::NetworkReachability::NotReachable);
  Application::set_runInBackground(true);
  EXPECT_FALSE(Application::isMobilePlatform());
  EXPECT_STREQ(engine::RuntimePlatformName(Application::platform()), "WebGL");
  EXPECT_EQ(Application::version(), "2.4.1");
  EXPECT_EQ(Application::identifier(), "com.veyra.other");
  EXPECT_EQ(Application::targetFrameRate(), -1) << "0 and below mean the platform's default";
  EXPECT_EQ(Application::internetReachability(), engine::NetworkReachability::NotReachable);
  EXPECT_TRUE(Application::runInBackground());
  Application::Reset();
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  EXPECT_EQ(Application::internetReachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_FALSE(Application::runInBackground());
}

}  // namespace
