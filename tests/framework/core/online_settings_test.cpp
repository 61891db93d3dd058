// The online settings document: which props apply (profile, platform, first wins), the
// invalid and empty cases, and the fetch's time-out over a transport that never answers.
#include <gtest/gtest.h>

#include "platform/net/http_client.h"
#include "platform/net/http_transport.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {
namespace {

using Veyra::Settings;
using Veyra::VyApi;

// Feeds online settings documents to the framework in two ways and checks what lands in
// Settings::onlineSettings. Most tests go through Apply, which parses a throwaway asset whose one
// profile has the wanted name and hands it with the text to VyApi::ApplyOnlineSettings, so no
// network and no root object take part. The last two tests run a whole start-up instead, over an
// HttpClient whose SilentTransport records each request and leaves it open. The settings map is
// static, so a test that applies several documents resets it between them.
class OnlineSettingsTest : public FrameworkTest {
 protected:
  // The profile name is pasted into the JSON unescaped, so it must not contain quotes or
  // backslashes.
  void Apply(const std::string& text, const std::string& profile = "A") {
    auto cs = Veyra::CoreSettings::Parse(R"({ "currentBuildProfile": ")" + profile + R"(", "buildProfiles": [ {"name": ")" +
                                             profile + R"("} ] })",
                                         "test");
    VyApi::ApplyOnlineSettings(&text, cs.get());
  }
};

TEST_F(OnlineSettingsTest, ProfileFilterAndTheFirstAcceptedPropWins) {
  const std::string doc = R"(<settings><properties>
      <prop name="x" value="for A" profile="a"/>
      <prop name="x" value="for all"/>
      <prop name="x" value="too late"/>
    </properties></settings>)";
  Apply(doc, "A");
  EXPECT_EQ(Settings::onlineSettings()["x"], "for A") << "profile names match ignoring case";
  Settings::onlineSettings().clear();
  Apply(doc, "B");
  EXPECT_EQ(Settings::onlineSettings()["x"], "for all");
}

TEST_F(OnlineSettingsTest, PlatformFilterFollowsTheDeviceType) {
  const std::string doc = R"(<settings><properties>
      <prop name="tv" value="1" platform="AndroidTV"/>
      <prop name="phone" value="1" platform="android"/>
      <prop name="any" value="1" platform=""/>
    </properties></settings>)";
  struct Case {
    Veyra::UiModeType mode;
    bool tv, phone;
  } cases[] = {{Veyra::UiModeType::Television, true, false}, {Veyra::UiModeType::Normal, false, true}};
  for (const Case& c : cases) {
    Settings::onlineSettings().clear();
    Veyra::UiMode::SetCurrentModeType(c.mode);
    Apply(doc);
    EXPECT_EQ(Settings::onlineSettings().count("tv") == 1, c.tv);
    EXPECT_EQ(Settings::onlineSettings().count("phone") == 1, c.phone);
    EXPECT_EQ(Settings::onlineSettings().count("any"), 1u) << "an empty platform applies everywhere";
  }
}

TEST_F(OnlineSettingsTest, PropsNeedANameAndAValue) {
  Apply(R"(<settings><properties>
      <prop name="x"/>
      <prop value="orphan"/>
      <prop name="x" value="later"/>
      <prop name="quoted" value="a &amp; &quot;b&quot;"/>
      <other name="y" value="ignored"/>
    </properties><properties><prop name="second" value="ignored"/></properties></settings>)");
  EXPECT_EQ(Settings::onlineSettings()["x"], "later");
  EXPECT_EQ(Settings::onlineSettings()["quoted"], "a & \"b\"");
  EXPECT_EQ(Settings::onlineSettings().count("y"), 0u);
  EXPECT_EQ(Settings::onlineSettings().count("second"), 0u) << "only the first properties section is read";
  EXPECT_EQ(Settings::onlineSettings().size(), 2u);
}

TEST_F(OnlineSettingsTest, BadDocumentsWarnAndAddNothing) {
  struct Case {
    const char* text;  // nullptr: no text at all
    const char* warning;
  } cases[] = {
      {nullptr, "W [veyra] online settings not available or time-out on request!"},
      {"", "W [veyra] online settings not available or time-out on request!"},
      {"<config><properties><prop name='x' value='1'/></properties></config>", "W [veyra] online settings file was invalid!"},
      {"<html><body>502 Bad Gateway</body>", "W [veyra] online settings file was invalid!"},
      {"\x01\x02 not xml", "W [veyra] online settings file was invalid!"},
      {"<settings><versions/></settings>", nullptr},
  };
  for (const Case& c : cases) {
    engine::Log::ClearCapture();
    Settings::onlineSettings().clear();
    if (c.text) {
      Apply(c.text);
    } else {
      VyApi::ApplyOnlineSettings(nullptr, nullptr);
    }
    EXPECT_TRUE(Settings::onlineSettings().empty());
    if (c.warning) {
      EXPECT_TRUE(LogHas(c.warning)) << (c.text ? c.text : "(null)");
    } else {
      EXPECT_FALSE(LogHas("W [veyra]")) << "a valid document without properties is silent";
    }
  }
}

/// A transport that records what it is asked for and never answers.
class SilentTransport : public engine::HttpTransport {
 public:
  // The vector is borrowed and must outlive the client that owns this transport, which is why the
  // tests declare it before the client.
  explicit SilentTransport(std::vector<std::string>* urls) : urls_(urls) {}
  // Returning true with the outcome untouched tells the client that the transfer is under way. The
  // id then stays active until Cancel.
  bool Start(engine::HttpTransferId id, const engine::HttpTransferOrder& order, engine::HttpTransferOutcome&) override {
    urls_->push_back(order.url);
    active_.push_back(id);
    return true;
  }
  void Cancel(engine::HttpTransferId id) override { std::erase(active_, id); }
  // Reports no finished transfer, so a request can end only by being cancelled.
  void Poll(std::vector<engine::HttpFinishedTransfer>&) override {}
  [[nodiscard]] size_t ActiveCount() const override { return active_.size(); }

 private:
  std::vector<std::string>* urls_;
  std::vector<engine::HttpTransferId> active_;
};

/// Polls a client of the test's own once a frame, as the runtime does for the shared one.
class PollSystem : public engine::EngineSystem {
 public:
  // Borrowed from the test; while it is null, a frame start does nothing.
  engine::HttpClient* client = nullptr;
  void OnFrameBegin() override {
    if (client) client->Poll();
  }
};

TEST_F(OnlineSettingsTest, ATransportThatNeverAnswersTimesOutAfterFiveSecondsAndStartUpGoesOn) {
  std::vector<std::string> urls;
  engine::HttpClient client(nullptr, std::make_unique<SilentTransport>(&urls));  // no clock: no pacing
  engine->System<PollSystem>().client = &client;
  Veyra::Internal::FrameworkHttp::Use(&client);
  UseSettings(SettingsJson(R"("onlineSettings": true, "onlineSettingsURL": "http://settings.invalid/s.xml?r=@@rnd@@&again=@@rnd@@")"));
  WatchInitComplete();
  bool fileLoaded = false;
  VyApi::OnSettingsFileLoaded().Add([&](const std::string&) { fileLoaded = true; });
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  ASSERT_EQ(urls.size(), 1u);
  // Both placeholders carry the same decimal number.
  const std::string& url = urls[0];
  const size_t r = url.find("?r=") + 3, again = url.find("&again=");
  const std::string first = url.substr(r, again - r), second = url.substr(again + 7);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << url;

  const int timeout = LineIndex("W [veyra] timeout on online settings!");
  const int notAvailable = LineIndex("W [veyra] online settings not available or time-out on request!");
  ASSERT_GE(timeout, 0);
  EXPECT_GT(notAvailable, timeout) << "the time-out comes first, then the missing document";
  EXPECT_FALSE(fileLoaded);
  EXPECT_EQ(client.InFlightCount(), 0u) << "the request was given up and released";
  EXPECT_EQ(completedWith_, std::vector<bool>{true}) << "start-up carries on";
  EXPECT_GT(LineIndex("InitAfterSettings"), notAvailable);
  Veyra::Internal::FrameworkHttp::Use(nullptr);
}

TEST_F(OnlineSettingsTest, NoFetchWithoutTheSwitchOrAURL) {
  for (const char* profile : {R"("onlineSettings": false, "onlineSettingsURL": "http://settings.invalid/s.xml")",
                              R"("onlineSettings": true, "onlineSettingsURL": "")"}) {
    // Gives each profile a new engine, an empty log and a cleared completed_ flag; without that,
    // the second pass would be judged by the results of the first.
    Restart();
    std::vector<std::string> urls;
    engine::HttpClient client(nullptr, std::make_unique<SilentTransport>(&urls));
    Veyra::Internal::FrameworkHttp::Use(&client);
    UseSettings(SettingsJson(profile));
    WatchInitComplete();
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_TRUE(urls.empty()) << profile;
    EXPECT_FALSE(LogHas("W [veyra]")) << "no message either: " << profile;
    // Two seconds lie well below the five-second time-out that a fetch over this transport would
    // have to sit through.
    EXPECT_LT(completedAt_, 2.0) << "nothing to wait for";
    Veyra::Internal::FrameworkHttp::Use(nullptr);
  }
}

/// A transport that ends every transfer at the first poll with a canned outcome.
class CannedTransport : public engine::HttpTransport {
 public:
  explicit CannedTransport(engine::HttpTransferOutcome outcome) : outcome_(std::move(outcome)) {}
  bool Start(engine::HttpTransferId id, const engine::HttpTransferOrder&, engine::HttpTransferOutcome&) override {
    active_.push_back(id);
    return true;
  }
  void Cancel(engine::HttpTransferId id) override { std::erase(active_, id); }
  void Poll(std::vector<engine::HttpFinishedTransfer>& finished) override {
    for (engine::HttpTransferId id : active_) finished.push_back({id, outcome_});
    active_.clear();
  }
  [[nodiscard]] size_t ActiveCount() const override { return active_.size(); }

 private:
  engine::HttpTransferOutcome outcome_;
  std::vector<engine::HttpTransferId> active_;
};

// A transfer that failed (larger than the size limit, cut off, timed out) is a failure even
// when it carries bytes: they are never parsed, nothing is applied, the cause is logged, and
// start-up goes on. An answer with an error status is still read, as before.
TEST_F(OnlineSettingsTest, AFailedTransferIsNeverParsedWhateverBytesItCarries) {
  const std::string document =
      R"(<settings><properties><prop name="vy_from_a_cut_answer" value="1"/></properties></settings>)";
  struct Case {
    engine::HttpResult result;
    long status;
    std::string error;
    bool applied;
  };
  for (const Case& c : {Case{engine::HttpResult::ConnectionError, 200, "the answer is larger than 67108864 bytes", false},
                        Case{engine::HttpResult::TimedOut, 200, "Operation timed out after 10000 milliseconds", false},
                        Case{engine::HttpResult::Success, 404, "", true}}) {
    SCOPED_TRACE(c.error.empty() ? "HTTP 404" : c.error);
    Restart();
    engine::HttpTransferOutcome outcome;
    outcome.result = c.result;
    outcome.responseCode = c.status;
    outcome.error = c.error;
    outcome.body = document;  // what a transport cut off at the limit had received
    engine::HttpClient client(nullptr, std::make_unique<CannedTransport>(outcome));
    engine->System<PollSystem>().client = &client;
    Veyra::Internal::FrameworkHttp::Use(&client);
    UseSettings(SettingsJson(R"("onlineSettings": true, "onlineSettingsURL": "http://settings.invalid/s.xml")"));
    WatchInitComplete();
    bool fileLoaded = false;
    VyApi::OnSettingsFileLoaded().Add([&](const std::string&) { fileLoaded = true; });
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_EQ(Settings::onlineSettings().count("vy_from_a_cut_answer"), c.applied ? 1u : 0u);
    EXPECT_EQ(fileLoaded, c.applied);
    if (!c.applied) {
      EXPECT_TRUE(LogHas("online settings could not be fetched: " + c.error));
      EXPECT_TRUE(LogHas("online settings not available"));
    }
    EXPECT_EQ(completedWith_, std::vector<bool>{true}) << "start-up carries on";
    engine->System<PollSystem>().client = nullptr;
    Veyra::Internal::FrameworkHttp::Use(nullptr);
  }
}

}  // namespace
}  // namespace veyra_test
