// Settings: the variable layers and the A/B shadow, number parsing, the profile's remote
// keys, build flags, device type, and reading the settings asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/core/content_server.h"
#include "framework/core/vy_settings.h"
#include "tests/framework/core/fifo_guard.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {
namespace {

using Veyra::Settings;

// Checks how Settings answers variable lookups, how remote keys reach the build profile, and how
// CoreSettings reads its asset. Load writes the JSON into the data folder, points CoreSettings at
// it and loads a component on an object of its own. Online values and the A/B group are static and
// take effect on a loaded component at once, while remote values need a source, firebaseReady and
// some frames for the fetch. CoreSettings keeps one shared asset, so a test that reads a second
// one calls Reset in between. The later tests mostly skip the component and call Parse or Load
// directly.
class SettingsTest : public FrameworkTest {
 protected:
  /// A settings component outside any root, loaded from `json` (no remote configuration).
  Settings* Load(const std::string& json) {
    UseSettings(json);
    Settings* s = engine::GameObject::Create("[settings]")->AddComponent<Settings>();
    // No callback is needed: without a remote fetch the component can answer as soon as this call
    // returns.
    s->LoadSettings(nullptr);
    return s;
  }
};

TEST_F(SettingsTest, LayersAnswerInOrderRemoteOnlineProfileShared) {
  Settings* s = Load(SettingsJson(R"("defaultVariables": [ {"name": "x", "value": "2"} ])",
                                  R"("defaultSharedVariables": [ {"name": "x", "value": "1"}, {"name": "only", "value": "shared"} ])"));
  EXPECT_EQ(s->GetVariable("x"), "2") << "the profile's default replaces the shared one";
  EXPECT_EQ(s->GetVariable("only"), "shared");
  EXPECT_EQ(s->GetVariable("missing"), std::nullopt);

  Settings::onlineSettings()["x"] = "3";
  EXPECT_EQ(s->GetVariable("x"), "3");

  engine::testing::WriteFile(data.File("remote.json"), R"({"x": "4", "n": 12})");
  sdk::remote_config::RemoteConfig::Default().SetSource(data.File("remote.json"));
  Veyra::VyApi::firebaseReady() = true;
  bool done = false;
  Settings* remote = engine::GameObject::Create("[settings2]")->AddComponent<Settings>();
  remote->LoadSettings([&] { done = true; });
  EXPECT_EQ(remote->GetVariable("x"), "3") << "remote keys count only after the fetch";
  ASSERT_TRUE(engine->RunUntil([&] { return done; }, 120));
  EXPECT_TRUE(remote->haveFirebaseSettings);
  EXPECT_EQ(remote->GetVariable("x"), "4");
  EXPECT_EQ(remote->GetVariable("n"), "12");
  EXPECT_TRUE(LogHas("I [veyra] ========================== Firebase Remote Done"));
}

TEST_F(SettingsTest, AFailedRemoteFetchStillEndsAndKeepsTheOtherLayers) {
  UseSettings(SettingsJson(R"("defaultVariables": [ {"name": "x", "value": "2"} ])"));
  sdk::remote_config::RemoteConfig::Default().SetSource(data.File("no-such-remote.json"));
  Veyra::VyApi::firebaseReady() = true;
  bool done = false;
  Settings* s = engine::GameObject::Create("[settings]")->AddComponent<Settings>();
  s->LoadSettings([&] { done = true; });
  ASSERT_TRUE(engine->RunUntil([&] { return done; }, 120));
  EXPECT_TRUE(s->haveFirebaseSettings);
  EXPECT_EQ(s->GetVariable("x"), "2");
}

// The remote configuration's source may come from the build's own defaults (a file or a URL),
// but a value that came over the network (the online settings document) may name only an
// http(s) source: a local path there is refused with a warning and no file is read.
TEST_F(SettingsTest, AnOnlineSettingMayNameOnlyAnHttpRemoteSource) {
  engine::testing::WriteFile(data.File("local.json"), R"({"x": "from-local-file"})");
  const std::string forging = data.File("local\n\x1b[2J.json");  // a name that forges log lines
  engine::testing::WriteFile(forging, R"({"x": "from-local-file"})");
  struct Case {
    const char* layer;   // where vy_remoteconfig_source is set
    std::string source;  // its value
    bool read;           // the local file becomes the remote configuration
  } cases[] = {{"online", data.File("local.json"), false},
               {"online", forging, false},
               {"online", "file://" + data.File("local.json"), false},
               {"online", " HTTP:/" + data.File("local.json"), false},
               {"ab online", data.File("local.json"), false},
               {"default", data.File("local.json"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + c.source);
    Settings::onlineSettings().clear();
    Settings::defaultSettings().clear();
    Veyra::ABHelper::_abId().clear();
    sdk::remote_config::RemoteConfig::ResetDefault();
    engine::Log::ClearCapture();
    const std::string layer = c.layer;
    const std::string defaults = layer == "default"
                                     ? R"({"name": "vy_remoteconfig_source", "value": ")" + c.source + R"("}, )"
                                     : std::string();
    UseSettings(SettingsJson(R"("defaultVariables": [ )" + defaults + R"({"name": "x", "value": "2"} ])"));
    if (layer == "online") Settings::onlineSettings()["vy_remoteconfig_source"] = c.source;
    if (layer == "ab online") {
      Veyra::ABHelper::_abId() = "b";
      Settings::onlineSettings()["b_vy_remoteconfig_source"] = c.source;
    }
    Veyra::VyApi::firebaseReady() = true;
    bool done = false;
    Settings* s = engine::GameObject::Create("[settings]")->AddComponent<Settings>();
    s->LoadSettings([&] { done = true; });
    ASSERT_TRUE(engine->RunUntil([&] { return done; }, 120));
    EXPECT_EQ(s->GetVariable("x"), c.read ? "from-local-file" : "2");
    if (!c.read) {
      EXPECT_TRUE(sdk::remote_config::RemoteConfig::Default().Source().empty());
      EXPECT_TRUE(LogHas("W [veyra] vy_remoteconfig_source '")) << "the refusal is logged";
      EXPECT_TRUE(LogHas("' came from the network but is not an http(s) URL"));
      for (const auto& line : engine::Log::Captured())
        EXPECT_EQ(line.Format().find('\x1b'), std::string::npos) << "the refused value is logged escaped";
    }
    engine::Object::DestroyImmediate(s->gameObject());
  }
}

TEST_F(SettingsTest, TheABGroupShadowsAnyLayer) {
  Settings* s = Load(SettingsJson(R"("defaultVariables": [ {"name": "x", "value": "2"}, {"name": "b_x", "value": "5"} ])"));
  Veyra::ABHelper::_abId() = "b";
  EXPECT_EQ(s->GetVariable("x"), "5");
  EXPECT_EQ(s->GetVariable("y"), std::nullopt);
  Veyra::ABHelper::_abId() = "c";
  EXPECT_EQ(s->GetVariable("x"), "2") << "without c_x the plain name answers";
}

TEST_F(SettingsTest, TheCommandLineLayerIsAboveEveryLayerAndTheABShadow) {
  Settings* s = Load(SettingsJson(R"("defaultVariables": [ {"name": "x", "value": "2"}, {"name": "b_x", "value": "5"} ])"));
  Settings::onlineSettings()["x"] = "3";
  Veyra::ABHelper::_abId() = "b";
  EXPECT_EQ(s->GetVariable("x"), "5");
  Settings::commandLineSettings()["x"] = "cli";
  EXPECT_EQ(s->GetVariable("x"), "cli") << "above the A/B shadow";
  Settings::commandLineSettings()["x"] = "";
  EXPECT_EQ(s->GetVariable("x", "fallback"), "fallback") << "an empty command-line value still ends the search";
}

TEST_F(SettingsTest, AContentServerPointsTheProfileAndTheContentVariablesAtItsFixedPaths) {
  std::string why;
  EXPECT_EQ(Veyra::ContentServer::Base("http://127.0.0.1:8080", why), "http://127.0.0.1:8080/");
  EXPECT_EQ(Veyra::ContentServer::Base("https://cdn.example/veyra/", why), "https://cdn.example/veyra/");
  EXPECT_EQ(Veyra::ContentServer::Base("file:///srv", why), "");
  EXPECT_EQ(why, "needs an http:// or https:// URL");
  Veyra::ContentServer::Use("http://h/c/");
  Settings* s = Load(SettingsJson(R"("onlineSettings": false, "onlineSettingsURL": "https://maker/online.xml")"));
  const Veyra::BuildProfile* bp = s->BuildProfile();
  ASSERT_NE(bp, nullptr);
  EXPECT_TRUE(bp->onlineSettings);
  EXPECT_EQ(bp->onlineSettingsURL, "http://h/c/settings.xml");
  EXPECT_EQ(bp->assetBundleServerURL, "http://h/c/bundles/");
  EXPECT_EQ(s->GetVariable("vy_content_server"), "http://h/c/");
  EXPECT_EQ(s->GetVariable("vy_ads_nativeserver"), "http://h/c/native/");
  EXPECT_EQ(s->GetVariable("vy_promo_server").value_or("").rfind("http://h/c/cp/feed.xml?appid=@@appid@@", 0), 0u);
}

TEST_F(SettingsTest, EmptyValuesStopTheSearchButGiveTheCallersDefault) {
  Settings* s = Load(SettingsJson(R"("defaultVariables": [ {"name": "e", "value": ""} ])",
                                  R"("defaultSharedVariables": [ {"name": "e", "value": "shared"} ])"));
  EXPECT_EQ(s->GetVariable("e"), "");
  EXPECT_EQ(s->GetVariable("e", "dflt"), "dflt");
  Settings::onlineSettings()["e"] = "";
  EXPECT_EQ(s->GetVariable("e"), "") << "an empty online value hides the defaults too";
}

TEST_F(SettingsTest, NumbersParseOrGiveTheDefault) {
  Settings* s = Load(SettingsJson());
  struct Case {
    const char* value;
    int asInt;
    float asFloat;
  } cases[] = {{"12", 12, 12.0f}, {"abc", 7, 7.0f}, {"", 7, 7.0f}, {" -3 ", -3, -3.0f},
               {"2.5", 7, 2.5f},  {"12x", 7, 7.0f}, {"1e2", 7, 100.0f}, {"99999999999", 7, 99999999999.0f}};
  for (const Case& c : cases) {
    Settings::onlineSettings()["v"] = c.value;
    EXPECT_EQ(s->GetVariableInt("v", 7), c.asInt) << "'" << c.value << "'";
    EXPECT_FLOAT_EQ(s->GetVariableFloat("v", 7.0f), c.asFloat) << "'" << c.value << "'";
  }
  EXPECT_EQ(s->GetVariableInt("absent", 7), 7);
}

TEST_F(SettingsTest, ApplyToProfileFollowsEachKeysRule) {
  struct Case {
    const char* key;
    const char* value;
    std::function<std::string(const Veyra::BuildProfile&)> field;
    const char* expected;
  } cases[] = {
      {"vy_ads_cooldown", "90", [](auto& p) { return std::to_string(p.adCooldownTime); }, "90.000000"},
      {"vy_ads_cooldown", "soon", [](auto& p) { return std::to_string(p.adCooldownTime); }, "0.000000"},
      {"vy_ads_startcooldown", "12.5", [](auto& p) { return std::to_string(p.adStartCooldownTime); }, "12.500000"},
      {"vy_ads_pubnativeweight", "2.9", [](auto& p) { return std::to_string(p.pubnativeWeight); }, "2"},
      {"vy_ads_pubnativeweight", "-2.9", [](auto& p) { return std::to_string(p.pubnativeWeight); }, "-2"},
      {"vy_ads_rwdgivescooldown", "False", [](auto& p) { return std::to_string(p.rewardedGivesCooldown); }, "1"},
      {"vy_ads_rwdgivescooldown", "false", [](auto& p) { return std::to_string(p.rewardedGivesCooldown); }, "0"},
      {"vy_ads_vrusecooldown", "", [](auto& p) { return std::to_string(p.vrUseCooldown); }, "1"},
      {"vy_ads_vrgivescooldown", "false", [](auto& p) { return std::to_string(p.vrGivesCooldown); }, "0"},
      {"vy_ads_priority", "poki;max", [](auto& p) { return p.adsPriority; }, "poki;max"},
      {"vy_ads_pubnative", "", [](auto& p) { return p.pubnativeID; }, ""},
      {"vy_ads_applovinkey", "k1", [](auto& p) { return p.appLovinKey; }, "k1"},
      {"vy_ads_gmg", "https://example.com/more", [](auto& p) { return p.getMoreLink; }, "https://example.com/more"},
      {"vy_appleappid", "123", [](auto& p) { return p.appleAppId; }, "123"},
      {"vy_ads_vungleappid", "vg", [](auto& p) { return p.vungleAppID; }, "vg"},
      {"vy_ads_vunglerewardamount", "250", [](auto& p) { return std::to_string(p.vungleRewardAmount); }, "250"},
      {"vy_ads_vunglerewardamount", "2.5", [](auto& p) { return std::to_string(p.vungleRewardAmount); }, "100"},
      {"vy_vr_defaultdevice", "cardboard", [](auto& p) { return p.defaultVRDevice; }, "cardboard"},
      {"vy_ads_vireid", "v", [](auto& p) { return p.vireID; }, "v"},
      {"vy_ads_gvrid", "g", [](auto& p) { return p.googleVRAdsID; }, "g"},
      {"vy_ads_omniplacement", "o", [](auto& p) { return p.omnivirtPlacement; }, "o"},
      {"vy_ads_omnibillboard", "ob", [](auto& p) { return p.omnivirtBillboard; }, "ob"},
      {"vy_ads_anzu", "az", [](auto& p) { return p.anzuAppKey; }, "az"},
  };
  for (const Case& c : cases) {
    Veyra::CoreSettings::Reset();  // a fresh profile per case
    Settings::onlineSettings().clear();
    Settings::defaultSettings().clear();
    Settings* s = Load(SettingsJson(R"("pubnativeID": "before")"));
    Settings::onlineSettings()[c.key] = c.value;
    s->ApplyToProfile();
    EXPECT_EQ(c.field(*s->BuildProfile()), c.expected) << c.key << " = '" << c.value << "'";
  }
}

TEST_F(SettingsTest, TheNativeAdServerIsTakenOnlyWhenNonEmpty) {
  Settings* s = Load(SettingsJson());
  Settings::onlineSettings()["vy_ads_nativeserver"] = "";
  s->ApplyToProfile();
  EXPECT_EQ(Settings::nativeAdRequestServer(), "");
  Settings::onlineSettings().erase("vy_ads_nativeserver");
  Settings::onlineSettings()["vy_ads_nativeserver"] = "https://native.example.com";
  s->ApplyToProfile();
  EXPECT_EQ(Settings::nativeAdRequestServer(), "https://native.example.com");
}

TEST_F(SettingsTest, BuildFlagsAreExactAndNeedAProfile) {
  Settings* s = Load(SettingsJson(R"("flags": ["DAYDREAM", "LOW_END"])"));
  // Flags are compared with their case, unlike profile names.
  EXPECT_TRUE(s->HasBuildFlag("DAYDREAM"));
  EXPECT_FALSE(s->HasBuildFlag("daydream"));
  EXPECT_FALSE(s->HasBuildFlag("DEBUG"));

  // Drops the shared asset, so that the next Load reads the new file instead of getting the old
  // object back.
  Veyra::CoreSettings::Reset();
  Settings* none = Load(R"({ "appVersion": "1.0", "buildProfiles": [] })");
  EXPECT_TRUE(LogHas("E [veyra] No BuildProfile is set!"));
  EXPECT_FALSE(none->HasBuildFlag("DAYDREAM"));
  // Without a profile the answer is Other, which differs from the Unknown that a fresh profile
  // holds.
  EXPECT_EQ(none->GetTargetStore(), Veyra::TargetStore::Other);
}

TEST_F(SettingsTest, AMissingAssetIsAnErrorAndEveryQueryHasItsFallback) {
  Veyra::CoreSettings::UseFile(data.File("absent.json"));
  Settings* s = engine::GameObject::Create("[settings]")->AddComponent<Settings>();
  s->LoadSettings(nullptr);
  EXPECT_TRUE(LogHas("E [veyra] CoreSettings NOT found!"));
  EXPECT_EQ(s->GetAppVersion(), "");
  EXPECT_EQ(s->GetAppID(), "");
  // The text queries fall back to empty strings, but the profile is a null pointer, so a caller
  // has to check it before use.
  EXPECT_EQ(s->BuildProfile(), nullptr);
  EXPECT_EQ(s->GetVariable("x"), std::nullopt);
}

TEST_F(SettingsTest, DeviceTypeComesFromModelUiModeAndKind) {
  // The model decides only when maker and model code both fit: "Amazon Echo" and "AFT without the
  // maker" fall through to the device kind. Television mode makes a TV of a device whose kind is
  // Handheld, and otherwise the kind is passed on as it is.
  struct Case {
    const char* model;
    Veyra::UiModeType mode;
    engine::DeviceType kind;
    Veyra::DeviceType expected;
  } cases[] = {
      {"Amazon AFTMM", Veyra::UiModeType::Normal, engine::DeviceType::Handheld, Veyra::DeviceType::TV},
      {"Amazon KFSLWI", Veyra::UiModeType::Normal, engine::DeviceType::Handheld, Veyra::DeviceType::TV},
      {"Amazon Echo", Veyra::UiModeType::Normal, engine::DeviceType::Handheld, Veyra::DeviceType::Handheld},
      {"AFT without the maker", Veyra::UiModeType::Normal, engine::DeviceType::Handheld, Veyra::DeviceType::Handheld},
      {"Pixel", Veyra::UiModeType::Television, engine::DeviceType::Handheld, Veyra::DeviceType::TV},
      {"Pixel", Veyra::UiModeType::Normal, engine::DeviceType::Desktop, Veyra::DeviceType::Desktop},
      {"Box", Veyra::UiModeType::Normal, engine::DeviceType::Console, Veyra::DeviceType::Console},
      {"Thing", Veyra::UiModeType::Normal, engine::DeviceType::Unknown, Veyra::DeviceType::Unknown},
  };
  for (const Case& c : cases) {
    // All three facts are process-wide and stay from one case to the next, so each pass sets every
    // one of them.
    engine::SystemInfo::set_deviceModel(c.model);
    engine::SystemInfo::set_deviceType(c.kind);
    Veyra::UiMode::SetCurrentModeType(c.mode);
    EXPECT_EQ(Settings::GetDeviceTypeHelper(), c.expected) << c.model;
  }
  Veyra::UiMode::SetCurrentModeType(Veyra::UiModeType::Television);
  EXPECT_EQ(Veyra::VyApi::GetPlatformString(), "androidtv");
  Veyra::UiMode::SetCurrentModeType(Veyra::UiModeType::Normal);
  engine::SystemInfo::set_deviceModel("Pixel");
  // The device kind is still Unknown from the last case of the loop, so anything that is not a TV
  // reports "android" here, even without a known kind.
  EXPECT_EQ(Veyra::VyApi::GetPlatformString(), "android");
}

TEST_F(SettingsTest, TheFacadeGoesThroughTheRoot) {
  UseSettings(SettingsJson(R"("targetAppstore": "SteamPC", "flags": ["LOW_END"], "defaultVariables": [ {"name": "x", "value": "2"} ])"));
  MakeRoot();
  using VY::Settings::API::vySettings;
  EXPECT_EQ(vySettings::targetAppstore(), Veyra::TargetAppstore::SteamPC) << "first use initialises at once";
  EXPECT_EQ(vySettings::appVersion(), "1.0");
  EXPECT_EQ(vySettings::appID(), "com.veyra.test");
  // Handheld comes from the device facts that SetUp put back to their defaults, not from the
  // asset.
  EXPECT_EQ(vySettings::deviceType(), VY::Settings::API::DeviceClass::Handheld);
  EXPECT_TRUE(vySettings::HasBuildFlag("LOW_END"));
  EXPECT_EQ(vySettings::GetVariable("x"), "2");
  EXPECT_EQ(vySettings::GetVariable("nope", "d"), "d");
}

// ---------------------------------------------------------------- the asset

TEST_F(SettingsTest, ThePackagedAssetReadsCleanlyAndListsEveryProfileField) {
  // Reads the real asset from the assets folder, not a file of the test, so an edit to that asset
  // can fail this test.
  std::string text = engine::testing::ReadFile(engine::Paths::Join(engine::Paths::AssetsFolder(), "Settings/CoreSettings.json"));
  ASSERT_FALSE(text.empty());
  auto cs = Veyra::CoreSettings::Parse(text, "Settings/CoreSettings");
  ASSERT_NE(cs, nullptr);
  // Unknown or mistyped keys do not make Parse fail; they only leave a warning, so the log has to
  // be checked as well.
  EXPECT_FALSE(LogHas("W [veyra]")) << "no unknown or mistyped keys";
  ASSERT_NE(cs->currentBuildProfile, nullptr);
  EXPECT_EQ(cs->currentBuildProfile->name, "desktop-linux") << "our desktop profile is the default";
  EXPECT_FALSE(cs->appVersion.empty());

  // Every field of the profile is written out in the asset, in declaration order.
  auto json = nlohmann::json::parse(text);
  const auto& first = json["buildProfiles"][0];
  std::vector<std::string> keys;
  for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
  std::vector<std::string> fields;
  for (const auto& f : Veyra::DescribeProfile(*cs->currentBuildProfile)) fields.push_back(f.name);
  // A new profile field has to be added to DescribeProfile, to the first profile of the packaged
  // asset and to this count.
  EXPECT_EQ(fields.size(), 89u);
  std::vector<std::string> sortedKeys = keys, sortedFields = fields;
  // "name" is a key in the JSON but is not among the described fields, so it is taken out before
  // the lists are compared. The first profile must have it, as erasing at end() is undefined.
  sortedKeys.erase(std::find(sortedKeys.begin(), sortedKeys.end(), "name"));
  // Both lists are sorted, so the comparison covers which names exist and not their order;
  // nlohmann::json hands out object keys sorted anyway.
  std::sort(sortedKeys.begin(), sortedKeys.end());
  std::sort(sortedFields.begin(), sortedFields.end());
  EXPECT_EQ(sortedKeys, sortedFields);
}

TEST_F(SettingsTest, ANewProfileGetsTheDocumentedDefaults) {
  // SettingsJson() writes nothing but the profile's name, so every other value read below is a
  // default.
  auto cs = Veyra::CoreSettings::Parse(SettingsJson(), "test");
  ASSERT_NE(cs, nullptr);
  // Refers into the object that cs owns, so cs has to stay alive while p is used.
  const Veyra::BuildProfile& p = *cs->currentBuildProfile;
  EXPECT_EQ(p.target, Veyra::TargetStore::Unknown);
  EXPECT_EQ(p.targetAppstore, Veyra::TargetAppstore::Unknown);
  EXPECT_EQ(p.vr, Veyra::VRRuntime::None);
  EXPECT_FALSE(p.onlineSettings);
  EXPECT_TRUE(p.rewardedGivesCooldown);
  EXPECT_TRUE(p.vrGivesCooldown);
  EXPECT_FALSE(p.vrUseCooldown);
  EXPECT_EQ(p.vungleRewardAmount, 100);
  EXPECT_EQ(p.cacheWithVersion, 1);
  EXPECT_EQ(p.backgroundTiling, 1);
  EXPECT_EQ(p.minimumSdkLevel, -1);
  EXPECT_FLOAT_EQ(p.gazeTime, 2.0f);
  EXPECT_TRUE(p.enableVRAtStart);
  EXPECT_EQ(p.fadeColor.a, 1.0f);
  EXPECT_EQ(p.userCentricsSettingsID.size(), 14u);
  EXPECT_EQ(p.odeeoPosition, "CenterLeft");
}

TEST_F(SettingsTest, BadEntriesAreWarnedAboutAndTheRestStillLoads) {
  // Each entry breaks a different rule: text for a number, an unknown enum name, an unknown key, a
  // number among the flags and a variable with a numeric name. The fields concerned keep their
  // defaults, while the whole number 3 is accepted for the float gazeTime.
  auto cs = Veyra::CoreSettings::Parse(
      SettingsJson(R"("adCooldownTime": "ninety", "vr": "Holodeck", "gazeTime": 3, "bogus": 1, "flags": [1])",
                   R"("defaultSharedVariables": [ {"name": "ok", "value": "1"}, {"name": 5} ])"),
      "file.json");
  ASSERT_NE(cs, nullptr);
  const Veyra::BuildProfile& p = *cs->currentBuildProfile;
  EXPECT_FLOAT_EQ(p.adCooldownTime, 0.0f);
  EXPECT_EQ(p.vr, Veyra::VRRuntime::None);
  EXPECT_FLOAT_EQ(p.gazeTime, 3.0f);
  EXPECT_TRUE(p.flags.empty());
  ASSERT_EQ(cs->defaultSharedVariables.size(), 1u);
  // A warning names the full path of the entry, with indexes counted from zero, so the second
  // shared variable is [1].
  for (const char* w : {"file.json.buildProfiles[0].adCooldownTime", "file.json.buildProfiles[0].vr",
                        "file.json.buildProfiles[0].bogus: unknown", "file.json.buildProfiles[0].flags",
                        "file.json.defaultSharedVariables[1]"})
    EXPECT_TRUE(LogHas(w)) << w;

  // A list is valid JSON, but an asset has to be an object; this is an error with a null result,
  // not a warning.
  EXPECT_EQ(Veyra::CoreSettings::Parse("[1, 2]", "list.json"), nullptr);
  EXPECT_TRUE(LogHas("E [veyra] list.json: not a JSON object"));

  auto topLevel = Veyra::CoreSettings::Parse(SettingsJson("", R"("apVersion": "2.0")"), "top.json");
  ASSERT_NE(topLevel, nullptr) << "an unknown key at the top is a warning too";
  EXPECT_TRUE(LogHas("W [veyra] top.json.apVersion: unknown settings key; ignored"));
  // The misspelt key is not taken for the real one, so the version stays at the value SettingsJson
  // wrote.
  EXPECT_EQ(topLevel->appVersion, "1.0");
}

// Text that is no usable asset, and paths that are no readable file: refused with the real
// cause, at once (no block on a pipe, no reading a device without end).
TEST_F(SettingsTest, UnusableAssetsAreRefusedNamingTheCause) {
  // Every bracket is closed, so the text is valid JSON and only the depth limit of 128 can refuse
  // it. The case below with 1e400 is also correct in form, but exceeds the largest double, about
  // 1.8e308.
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  struct TextCase {
    std::string text;
    const char* cause;
  } texts[] = {
      {R"({ "buildProfiles": )" + deep + " }", "nested deeper than 128"},
      {R"({ "appVersion": 1e400 })", "1e400"},
      {R"({ "appVersion": "1.0", )", "syntax error"},
  };
  for (const TextCase& c : texts) {
    // Each case has to find its own message, not one left by the case before it.
    engine::Log::ClearCapture();
    EXPECT_EQ(Veyra::CoreSettings::Parse(c.text, "bad.json"), nullptr) << c.cause;
    EXPECT_TRUE(LogHas(std::string("E [veyra] bad.json: ")) && LogHas(c.cause)) << c.cause;
  }

  std::filesystem::create_directory(data.File("folder.json"));
  engine::testing::WriteFile(data.File("deep.json"), R"({ "buildProfiles": )" + deep + " }");
  // On POSIX systems, opening a pipe for reading blocks until a writer appears, so the reader has
  // to recognise the file type before it opens the path.
  FifoGuard fifo(data.File("pipe.json"));
  ASSERT_TRUE(fifo.ok());
  struct FileCase {
    std::string path;
    const char* cause;
  } files[] = {
      {data.File("folder.json"), "is a folder, not a regular file"},
      {fifo.path(), "is a pipe (FIFO), not a regular file"},
      {"/dev/null", "is a device, not a regular file"},  // a regressed reader finds it empty, not endless
      {data.File("absent.json"), "does not exist"},
      {data.File("deep.json"), "nested deeper than 128"},
  };
  for (const FileCase& c : files) {
    // Clears the outcome of the previous path, so that Load really tries this one and LoadError
    // gives its cause.
    Veyra::CoreSettings::Reset();
    Veyra::CoreSettings::UseFile(c.path);
    EXPECT_EQ(Veyra::CoreSettings::Load(), nullptr) << c.path;
    EXPECT_NE(Veyra::CoreSettings::LoadError().find(c.cause), std::string::npos) << Veyra::CoreSettings::LoadError();
  }
}

TEST_F(SettingsTest, TheProfileCanBeChosenByNameIgnoringCase) {
  const std::string two = R"({ "currentBuildProfile": "a", "buildProfiles": [ {"name": "a"}, {"name": "Desk", "adCooldownTime": 5} ] })";
  // The third argument overrules the "a" chosen in the text. "desk" finds "Desk", which keeps its
  // own spelling.
  auto chosen = Veyra::CoreSettings::Parse(two, "two", "desk");
  ASSERT_NE(chosen->currentBuildProfile, nullptr);
  EXPECT_EQ(chosen->currentBuildProfile->name, "Desk");
  auto unknown = Veyra::CoreSettings::Parse(two, "two", "tv");
  // An unknown name does not fall back to "a": the asset is still returned, but without a current
  // profile, which callers must expect.
  EXPECT_EQ(unknown->currentBuildProfile, nullptr);
  EXPECT_TRUE(LogHas("no build profile named 'tv'"));
  auto dup = Veyra::CoreSettings::Parse(R"({ "buildProfiles": [ {"name": "a"}, {"name": "A"} ] })", "dup");
  // Names are compared ignoring case here too, so "A" repeats "a" and only one profile is kept.
  EXPECT_EQ(dup->buildProfiles.size(), 1u);
}

TEST_F(SettingsTest, TheAssetIsOneSharedObject) {
  UseSettings(SettingsJson());
  Veyra::CoreSettings* a = Veyra::CoreSettings::Load();
  ASSERT_NE(a, nullptr);
  // A change made through one pointer is seen by every later Load, because all of them return the
  // same object until a Reset. This is why the ApplyToProfile cases reset it before each key.
  a->currentBuildProfile->adCooldownTime = 42;
  EXPECT_EQ(Veyra::CoreSettings::Load(), a);
  EXPECT_FLOAT_EQ(Veyra::CoreSettings::Load()->currentBuildProfile->adCooldownTime, 42.0f);
}

}  // namespace
}  // namespace veyra_test
