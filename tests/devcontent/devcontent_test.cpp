// The sample content in devcontent/: every file is of a known kind and reads as what it is
// (the online settings through the framework's own reader, the promotion feed, the native-ad
// answers in their documented format, the pictures), every path a file refers to is there,
// nothing names a host or a port, and the dev server answers every one of them.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "framework/core/content_server.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/net/xml.h"
#include "tests/framework/core/framework_test_env.h"
#include "tools/devserver/dev_server.h"

namespace veyra_test {
namespace {

using Veyra::Settings;
using Veyra::VyApi;

const std::string ROOT = std::string(VEYRA_TEST_SOURCE_DIR) + "/devcontent";

std::string Read(const std::string& relative) { return engine::testing::ReadFile(ROOT + "/" + relative); }
bool Exists(const std::string& relative) { return std::filesystem::is_regular_file(ROOT + "/" + relative); }

// Every regular file below devcontent/, as paths relative to it, sorted.
std::vector<std::string> Files() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ROOT))
    if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), ROOT).string());
  std::sort(files.begin(), files.end());
  return files;
}

bool EndsWith(const std::string& s, const std::string& tail) { return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0; }

// A URL relative to the file at `base` (a path below devcontent/), resolved to a path below
// devcontent/; empty when it is not a plain relative path (absolute, with a scheme, or leaving
// the folder).
std::string Resolve(const std::string& base, const std::string& url) {
  if (url.empty() || url[0] == '/' || url.find(':') != std::string::npos || url.find("..") != std::string::npos) return "";
  const std::string folder = base.substr(0, base.find_last_of('/') + 1);
  return folder + url.substr(0, url.find_first_of("?#"));
}

// The native-ad answer as docs/content.md describes it.
struct NativeAnswer {
  std::string title, clickUrl, bannerUrl, appId;
  std::vector<std::string> impressionBeacons, clickBeacons;
};

// Reads an answer; "" when it follows the format, else why not.
std::string ReadNativeAnswer(const std::string& text, NativeAnswer& out) {
  nlohmann::json doc;
  std::string error;
  if (!engine::ParseJson(text, doc, error)) return "not JSON: " + error;
  if (!doc.is_object()) return "not a JSON object";
  auto string = [&](const char* key, std::string& into, bool nonEmpty) -> std::string {
    if (!doc.contains(key)) return std::string("missing \"") + key + "\"";
    if (!doc[key].is_string()) return std::string("\"") + key + "\" is not a string";
    into = doc[key].get<std::string>();
    if (nonEmpty && into.empty()) return std::string("\"") + key + "\" is empty";
    return "";
  };
  auto list = [&](const char* key, std::vector<std::string>& into) -> std::string {
    if (!doc.contains(key)) return std::string("missing \"") + key + "\"";
    if (!doc[key].is_array()) return std::string("\"") + key + "\" is not a list";
    for (const auto& v : doc[key]) {
      if (!v.is_string() || v.get<std::string>().empty()) return std::string("\"") + key + "\" holds something that is not a URL";
      into.push_back(v.get<std::string>());
    }
    return "";
  };
  for (const std::string& why : {string("title", out.title, false), string("clickUrl", out.clickUrl, true),
                                 string("bannerUrl", out.bannerUrl, true), string("appId", out.appId, false),
                                 list("impressionBeacons", out.impressionBeacons), list("clickBeacons", out.clickBeacons)})
    if (!why.empty()) return why;
  return "";
}

bool DecodesAsPicture(const std::string& bytes, int& width, int& height) {
  int channels = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width, &height,
                                        &channels, 4);
  if (data == nullptr) return false;
  stbi_image_free(data);
  return width > 0 && height > 0;
}

// The answers, good and deliberately bad, with what is wrong with each.
struct AnswerCase {
  const char* file;
  const char* reason;  // "" for a good answer
} const ANSWERS[] = {
    {"native/ad.json", ""},
    {"native/bad-missing-fields.json", "missing \"bannerUrl\""},
    {"native/bad-wrong-types.json", "\"title\" is not a string"},
    {"native/bad-not-json.json", "not JSON"},
};

const std::set<std::string> FEED_ATTRIBUTES = {"title", "image", "url", "hint", "customer", "appid", "vr"};

TEST(DevContent, EveryFileIsOfAKnownKindAndReadsAsOne) {
  const std::vector<std::string> files = Files();
  ASSERT_FALSE(files.empty()) << ROOT;
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const std::string text = Read(f);
    int w = 0, h = 0;
    if (f == "README.md") {
      EXPECT_NE(text.find("build/bin/veyra-devserver --root devcontent --port 8080"), std::string::npos);
      EXPECT_NE(text.find("build/bin/veyra-runner --content-server http://127.0.0.1:8080/"), std::string::npos);
    } else if (f == "settings.xml" || f == "cp/feed.xml") {
      engine::XmlDocument doc;
      ASSERT_TRUE(doc.Parse(text)) << doc.Error();
      EXPECT_EQ(doc.Root().Name(), f == "settings.xml" ? "settings" : "ads");
    } else if (EndsWith(f, ".json")) {
      const auto* c = std::find_if(std::begin(ANSWERS), std::end(ANSWERS), [&](const AnswerCase& a) { return a.file == f; });
      ASSERT_NE(c, std::end(ANSWERS)) << "an answer the test does not know";
      NativeAnswer answer;
      const std::string why = ReadNativeAnswer(text, answer);
      if (*c->reason == '\0') {
        EXPECT_EQ(why, "");
      } else {
        EXPECT_NE(why.find(c->reason), std::string::npos) << why;
        EXPECT_EQ(f.rfind("native/bad-", 0), 0u) << "broken answers are named bad-*";
      }
    } else if (EndsWith(f, ".png") || EndsWith(f, ".gif")) {
      EXPECT_TRUE(DecodesAsPicture(text, w, h));
    } else if (EndsWith(f, ".html")) {
      EXPECT_NE(text.find("<html"), std::string::npos);
    } else {
      ADD_FAILURE() << "a file of no known kind";
    }
  }
}

TEST(DevContent, NothingNamesAHostOrAPort) {
  // README.md is the one exception: it shows the commands that serve the folder.
  for (const std::string& f : Files()) {
    if (f == "README.md") continue;
    SCOPED_TRACE(f);
    std::string text = Read(f);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const char* host : {"http://", "https://", "127.0.0.1", "localhost", ":8080", "//"}) {
      if (std::string(host) == "//" && (EndsWith(f, ".png") || EndsWith(f, ".gif"))) continue;  // bytes, not text
      EXPECT_EQ(text.find(host), std::string::npos) << host;
    }
  }
}

TEST(DevContent, TheFeedListsOurAppsInItsShortForms) {
  engine::XmlDocument doc;
  ASSERT_TRUE(doc.Parse(Read("cp/feed.xml"))) << doc.Error();
  ASSERT_EQ(doc.Root().Name(), "ads");
  const auto ads = doc.Root().Children("ad");
  ASSERT_GE(ads.size(), 4u);
  EXPECT_EQ(doc.Root().Children().size(), ads.size()) << "nothing but ad elements";
  const std::regex storeId("[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+");
  std::set<std::string> titles, images;
  int hints = 0, customers = 0, vrs = 0, commaTitles = 0;
  for (const engine::XmlElement& ad : ads) {
    const std::string title = ad.Attribute("title");
    SCOPED_TRACE(title);
    for (const auto& [name, value] : ad.Attributes()) {
      EXPECT_EQ(FEED_ATTRIBUTES.count(name), 1u) << "unknown attribute " << name;
      if (name != "title") {
        EXPECT_EQ(value.find(','), std::string::npos) << name << ": a comma would shift the fields after it";
      }
    }
    EXPECT_FALSE(title.empty());
    const std::string image = ad.Attribute("image"), url = ad.Attribute("url");
    EXPECT_TRUE(Exists("cp/img/" + image)) << "the tile " << image << " below the tile prefix";
    EXPECT_TRUE(std::regex_match(url, storeId)) << url << ": a store id, not a link";
    EXPECT_NE(url, "com.veyra.runner") << "never the game itself";
    if (ad.HasAttribute("appid")) {
      EXPECT_TRUE(std::regex_match(ad.Attribute("appid"), storeId));
    }
    EXPECT_TRUE(titles.insert(title).second) << "titles differ";
    EXPECT_TRUE(images.insert(image).second) << "each app its own picture";
    hints += !ad.Attribute("hint").empty();
    customers += !ad.Attribute("customer").empty();
    vrs += !ad.Attribute("vr").empty();
    commaTitles += title.find(',') != std::string::npos;
    if (ad.HasAttribute("vr")) {
      EXPECT_EQ(ad.Attribute("vr"), "lensvr") << "the desktop's own VR system, so the entry shows by default";
    }
  }
  EXPECT_GE(hints, 1);
  EXPECT_GE(customers, 1);
  EXPECT_GE(vrs, 1);
  EXPECT_GE(commaTitles, 1) << "a title's comma becomes a blank";
  for (const std::string& f : Files()) {
    if (f.rfind("cp/img/", 0) == 0) {
      EXPECT_EQ(images.count(f.substr(7)), 1u) << f << " is in the feed";
    }
  }
}

TEST(DevContent, TheNativeAnswerRefersOnlyToFilesBesideIt) {
  NativeAnswer ad;
  ASSERT_EQ(ReadNativeAnswer(Read("native/ad.json"), ad), "");
  EXPECT_FALSE(ad.title.empty());
  EXPECT_FALSE(ad.appId.empty());
  EXPECT_GE(ad.impressionBeacons.size(), 1u);
  EXPECT_GE(ad.clickBeacons.size(), 1u);
  std::vector<std::string> urls = {ad.clickUrl, ad.bannerUrl};
  urls.insert(urls.end(), ad.impressionBeacons.begin(), ad.impressionBeacons.end());
  urls.insert(urls.end(), ad.clickBeacons.begin(), ad.clickBeacons.end());
  for (const std::string& url : urls) {
    const std::string path = Resolve("native/ad.json", url);
    ASSERT_FALSE(path.empty()) << url << " is relative";
    EXPECT_TRUE(Exists(path)) << url << " resolves to " << path;
  }
  int w = 0, h = 0;
  ASSERT_TRUE(DecodesAsPicture(Read(Resolve("native/ad.json", ad.bannerUrl)), w, h));
  EXPECT_GT(w, h) << "a banner";
  for (const std::string& beacon : ad.impressionBeacons) EXPECT_NE(beacon, ad.clickBeacons.front()) << "impressions and clicks apart";
}

class DevContentSettingsTest : public FrameworkTest {};

TEST_F(DevContentSettingsTest, TheFrameworkReadsThePromotionAndNativeAdVariables) {
  const std::string text = Read("settings.xml");
  auto cs = Veyra::CoreSettings::Parse(R"({ "currentBuildProfile": "desktop-linux", "buildProfiles": [ {"name": "desktop-linux"} ] })", "test");
  VyApi::ApplyOnlineSettings(&text, cs.get());
  EXPECT_FALSE(LogHas("W [veyra]"));
  auto& vars = Settings::onlineSettings();
  EXPECT_FALSE(vars["vy_ads_pubnative"].empty());
  EXPECT_EQ(vars["vy_ads_pubnativeweight"], "100");
  EXPECT_EQ(vars["vy_promo_mode"], "ordered");
  EXPECT_EQ(vars.count("vy_promo_var"), 1u);
  for (const auto& [name, value] : vars) {
    EXPECT_EQ(name.rfind("vy_", 0), 0u) << name;
    EXPECT_NE(name, "vy_promo_server") << "the content server's own address comes from the command line";
    EXPECT_NE(name, "vy_ads_nativeserver");
  }
}

TEST_F(DevContentSettingsTest, AStartUpWithTheServedFolderAsContentServerFillsTheBuildProfile) {
  devserver::DevServer server(devserver::DevServerOptions{ROOT});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
  UseSettings(SettingsJson());  // online settings off: the content server turns them on
  std::string why;
  const std::string base = Veyra::ContentServer::Base(server.BaseUrl(), why);
  ASSERT_EQ(why, "");
  Veyra::ContentServer::Use(base);
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  EXPECT_EQ(server.RequestCount("/settings.xml"), 1);
  EXPECT_FALSE(LogHas("W [veyra] online settings"));
  Settings* s = VyApi::Settings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetVariable("vy_promo_mode"), "ordered");
  EXPECT_EQ(s->BuildProfile()->pubnativeID, Settings::onlineSettings()["vy_ads_pubnative"]);
  EXPECT_FALSE(s->BuildProfile()->pubnativeID.empty());
  EXPECT_EQ(s->BuildProfile()->pubnativeWeight, 100);
  EXPECT_EQ(s->GetVariable("vy_promo_server"), base + "cp/feed.xml?appid=@@appid@@&version=@@version@@&lang=@@lang@@&devicetype=@@devicetype@@")
      << "the feed's address comes from the command line, not from the settings document";
  server.Stop();
}

TEST(DevContent, TheDevServerAnswersEveryPathTheContentNames) {
  devserver::DevServer server(devserver::DevServerOptions{ROOT});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  // What clients ask for: the fixed paths with their queries, and every path the files name.
  std::vector<std::pair<std::string, std::string>> paths = {
      {"/settings.xml?r=12345", "settings.xml"},
      {"/cp/feed.xml?appid=com.veyra.runner&lang=english&devicetype=handheld", "cp/feed.xml"},
      {"/native/ad.json?apptoken=devtoken&bundleid=com.veyra.runner", "native/ad.json"},
  };
  engine::XmlDocument feed;
  ASSERT_TRUE(feed.Parse(Read("cp/feed.xml")));
  for (const auto& ad : feed.Root().Children("ad")) paths.emplace_back("/cp/img/" + ad.Attribute("image"), "cp/img/" + ad.Attribute("image"));
  NativeAnswer ad;
  ASSERT_EQ(ReadNativeAnswer(Read("native/ad.json"), ad), "");
  std::vector<std::string> urls = {ad.clickUrl, ad.bannerUrl};
  urls.insert(urls.end(), ad.impressionBeacons.begin(), ad.impressionBeacons.end());
  urls.insert(urls.end(), ad.clickBeacons.begin(), ad.clickBeacons.end());
  for (const std::string& url : urls) paths.emplace_back("/" + Resolve("native/ad.json", url), Resolve("native/ad.json", url));
  httplib::Client client("127.0.0.1", server.Port());
  client.set_read_timeout(10);
  for (const auto& [path, file] : paths) {
    SCOPED_TRACE(path);
    auto answer = client.Get(path.c_str());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body == Read(file));
  }
  server.Stop();
}

}  // namespace
}  // namespace veyra_test
