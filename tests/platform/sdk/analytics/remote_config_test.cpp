// The remote-configuration stand-in: fetch-and-activate from a file or a URL, keys, values,
// defaults, and failures that keep what was activated before.
#include "platform/sdk/analytics/remote_config.h"

#include "tests/platform/net/test_http_server.h"
#include "tests/platform/sdk/analytics/analytics_fixture.h"
#include "tests/support/bad_input.h"

namespace {

using sdk::remote_config::FetchResult;
using sdk::remote_config::RemoteConfig;

// 20,000 nested arrays under a key: the library's dump of such a value overflows the stack.
std::string DeepDocument() { return R"({"deep": )" + std::string(20000, '[') + std::string(20000, ']') + "}"; }

// Gives the tests a local HTTP server next to the engine and temporary folder they use from the
// base fixture, so file and URL sources can both be tried without leaving the machine.
class RemoteConfigTest : public sdk::testing::AnalyticsFixture {
 protected:
  void SetUp() override {
    // The base goes first, because the engine and folder that the tests use come from it.
    AnalyticsFixture::SetUp();
    // The settings sit under an "entries" object here, while the file documents below hold them at
    // the top level. The URL test expects both keys at their plain names, so the wrapper must not
    // show up in the key.
    server.Server().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"entries": {"vy_ads_cooldown": "45", "from_url": "yes"}})", "application/json");
    });
    server.Server().Get("/missing.json", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.Server().Get("/deep.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(DeepDocument(), "application/json");
    });
    // The routes are registered before the server starts. A fatal failure in SetUp makes the
    // framework skip the test body, so no test runs against a server that is not listening.
    ASSERT_TRUE(server.Start());
  }

  // Fetches and runs frames until the callback came; returns its argument (false when none came).
  bool Fetch(RemoteConfig& config, int* calls = nullptr) {
    bool result = false;
    int count = 0;
    // The lambda writes to locals of this method, so the frames have to be run here, before the
    // method returns.
    config.FetchAndActivate([&](bool activated) {
      result = activated;
      ++count;
    });
    EXPECT_EQ(count, 0) << "the answer never comes inside the call";
    // The limit of 1200 frames turns an answer that never comes into a failed count instead of an
    // endless loop.
    engine->RunUntil([&] { return count > 0; }, 1200);
    // Two more frames give a wrongly repeated callback the chance to show up in the count.
    engine->Run(2);
    EXPECT_EQ(count, 1) << "the callback runs exactly once";
    if (calls) *calls = count;
    return result;
  }

  engine::testing::TestHttpServer server;
};

TEST_F(RemoteConfigTest, FileDocumentIsActivatedWithStringValuesAndDefaults) {
  const std::string path = folder.File("remote.json");
  // One value of each scalar JSON type: the service hands them all out as strings, so 12 becomes
  // "12" and true becomes "true". The empty string is a present value, which HasKey tells apart
  // from a missing key.
  engine::testing::WriteFile(path, R"({"vy_ads_cooldown": "30", "count": 12, "ratio": 0.5, "on": true, "empty": ""})");
  RemoteConfig& config = RemoteConfig::Default();
  config.SetDefaults({{"vy_ads_cooldown", "10"}, {"only_default", "d"}});
  EXPECT_EQ(config.GetString("vy_ads_cooldown"), "10") << "defaults answer before any fetch";
  EXPECT_EQ(config.LastFetchResult(), FetchResult::None);

  config.SetSource(path);
  ASSERT_TRUE(Fetch(config));
  EXPECT_EQ(config.LastFetchResult(), FetchResult::Success);
  EXPECT_FALSE(config.IsFetching());
  EXPECT_EQ(config.GetString("vy_ads_cooldown"), "30");
  EXPECT_EQ(config.GetString("count"), "12");
  EXPECT_EQ(config.GetString("ratio"), "0.5");
  EXPECT_EQ(config.GetString("on"), "true");
  EXPECT_TRUE(config.HasKey("empty"));
  EXPECT_EQ(config.GetString("empty"), "");
  EXPECT_EQ(config.GetString("only_default"), "d");
  EXPECT_EQ(config.GetString("nowhere"), "");
  EXPECT_FALSE(config.HasKey("nowhere"));
  // The list joins activated keys with default-only ones, names vy_ads_cooldown once although both
  // sets hold it, and is in alphabetical order.
  const std::vector<std::string> expected{"count", "empty", "on", "only_default", "ratio", "vy_ads_cooldown"};
  EXPECT_EQ(config.GetKeys(), expected);

  // A later successful fetch replaces the activated set as a whole.
  engine::testing::WriteFile(path, R"({"count": "13"})");
  // The source is still the same path, so this fetch has to read the file again rather than reuse
  // the first document.
  ASSERT_TRUE(Fetch(config));
  EXPECT_EQ(config.GetString("count"), "13");
  EXPECT_EQ(config.GetString("vy_ads_cooldown"), "10") << "a key the new document lacks falls back to its default";
}

TEST_F(RemoteConfigTest, UrlDocumentIsFetchedThroughTheHttpClient) {
  RemoteConfig& config = RemoteConfig::Default();
  config.SetSource(server.Url("/config.json"));
  ASSERT_TRUE(Fetch(config));
  EXPECT_EQ(config.GetString("vy_ads_cooldown"), "45");
  EXPECT_EQ(config.GetString("from_url"), "yes");
}

TEST_F(RemoteConfigTest, FailedFetchesKeepThePreviouslyActivatedValues) {
  const std::string good = folder.File("good.json");
  engine::testing::WriteFile(good, R"({"kept": "1"})");
  const std::string broken = folder.File("broken.json");
  // The object breaks off after a comma, so a parser reads "kept" as "2" before it meets the
  // error. That value must not leak into the activated set.
  engine::testing::WriteFile(broken, R"({"kept": "2", )");
  const std::string list = folder.File("list.json");
  // This is valid JSON, but an array at the top level has no keys to activate.
  engine::testing::WriteFile(list, R"(["kept", "3"])");
  const std::string deep = folder.File("deep.json");
  engine::testing::WriteFile(deep, DeepDocument());
  const std::string huge = folder.File("huge.json");
  // A double ends near 1.8e308, so 1e400 is well-formed text that has no finite value.
  engine::testing::WriteFile(huge, R"({"kept": 1e400})");
  const std::string binary = folder.File("binary.json");
  // The control bytes and 0xff may be quoted in the parser's error text. The check on printable
  // captured lines at the end of the loop covers what then reaches the log.
  engine::testing::WriteFile(binary, std::string("{\"kept\": \x01\x1b[2J\xff}"));
  engine::testing::SpecialFiles special(folder.Path());
  ASSERT_TRUE(special.Made());

  struct Case {
    std::string name;
    std::string source;
    std::string error;
  };
  // Each error is only a fragment to look for in LastFetchError, so the wording around it may
  // change freely.
  std::vector<Case> cases{
      {"no source", "", "no remote configuration source"},
      {"missing file", folder.File("absent.json"), "absent.json' does not exist"},
      {"not JSON", broken, "syntax error"},
      {"too deep in a file", deep, "nested deeper than 128 levels"},
      {"too deep from a URL", server.Url("/deep.json"), "nested deeper than 128 levels"},
      {"number out of range", huge, "number overflow parsing '1e400'"},
      {"binary bytes", binary, "invalid literal"},
      {"not an object", list, "not a JSON object"},
      {"HTTP error", server.Url("/missing.json"), "ProtocolError"},
      {"closed port", "http://127.0.0.1:1/config.json", "ConnectionError"},
  };
  for (const engine::testing::SpecialFile& f : special.All()) cases.push_back({f.path, f.path, f.cause});
  RemoteConfig& config = RemoteConfig::Default();
  // One good fetch first leaves exactly one activated key, which is where the "1 keys" in the
  // expected log line comes from.
  config.SetSource(good);
  ASSERT_TRUE(Fetch(config));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the line logged for the previous case would satisfy the log checks of the
    // current one.
    engine::Log::ClearCapture();
    config.SetSource(c.source);
    EXPECT_FALSE(Fetch(config));
    EXPECT_EQ(config.LastFetchResult(), FetchResult::Failure);
    EXPECT_NE(config.LastFetchError().find(c.error), std::string::npos) << config.LastFetchError();
    // An unset source is no fault of the service: said, but not as a warning.
    const bool configured = !c.source.empty();
    EXPECT_TRUE(engine::Log::CapturedContains("keeping the 1 keys activated before", engine::LogLevel::Info));
    // With a source set, the line must be found at Warning as well as at Info; with none set, at
    // Info only.
    EXPECT_EQ(engine::Log::CapturedContains("keeping the 1 keys activated before", engine::LogLevel::Warning), configured);
    // Several bad documents carry the same key with another value, so reading "1" here shows that
    // nothing of them was taken over.
    EXPECT_EQ(config.GetString("kept"), "1");
    EXPECT_EQ(config.GetKeys(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(engine::testing::CapturedLinesPrintable()) << config.LastFetchError();
  }
}

TEST_F(RemoteConfigTest, ASecondRequestJoinsTheRunningFetch) {
  const std::string path = folder.File("remote.json");
  engine::testing::WriteFile(path, R"({"a": "b"})");
  RemoteConfig& config = RemoteConfig::Default();
  config.SetSource(path);
  int first = 0, second = 0;
  // A success adds 1 and a failure 100, so a total of 1 means one call with true. Two successful
  // calls would give 2 and one failed call 100.
  config.FetchAndActivate([&](bool ok) { first += ok ? 1 : 100; });
  // This request arrives before a frame has run, while the first fetch is still open. Both
  // callbacks must be answered, not just the latest.
  config.FetchAndActivate([&](bool ok) { second += ok ? 1 : 100; });
  EXPECT_TRUE(config.IsFetching());
  engine->Run(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(config.IsFetching());
}

}  // namespace
