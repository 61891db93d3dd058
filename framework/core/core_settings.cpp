// CoreSettings: reading the asset's JSON, the process-wide instance, profile listings.
#include "framework/core/core_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "framework/core/text_util.h"
#include "framework/core/content_server.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/scene/resources.h"

namespace Veyra {

using nlohmann::json;

namespace {

// Turns settings JSON into a CoreSettings object and build profiles back into text. Load picks the
// chosen file or the packaged resource and hands its text to Parse, which builds the profiles and
// then selects the current one. VisitProfile is the link between both directions: JsonReader fills
// fields through it and TextWriter prints them through it. The file and profile choices, the
// loaded object and the last error live in one static Source, so UseFile and UseProfile take
// effect at the next Load, and pointers from an earlier Load die when either is called.
struct EnumName {
  int value;
  const char* name;
};

// The numbers have gaps, so a value cannot serve as an index and lookups compare the value of each
// row. There is no row for 4, for example, so 4 is refused when read from JSON.
const EnumName TARGET_STORE_NAMES[] = {{0, "Other"},        {1, "AppStore"},   {2, "GooglePlay"},
                                       {3, "AndroidCustom"}, {5, "WindowsStore"}, {6, "Amazon"},
                                       {7, "AppStoreTV"},   {10, "OculusMobile"}, {1000, "Unknown"}};
const EnumName TARGET_APPSTORE_NAMES[] = {
    {0, "Unknown"},        {1, "Custom"},          {100, "AppStore"},    {110, "AppStoreTV"},  {120, "AppStoreMac"},
    {200, "GooglePlay"},   {220, "AmazonAppstore"}, {290, "AndroidOther"}, {300, "WindowsStore"}, {400, "OculusMobile"},
    {500, "SteamPC"},      {510, "SteamMac"},      {530, "PCOther"},     {580, "MacOther"},    {600, "WebGeneric"},
    {601, "WebPoki"},      {800, "FacebookGameroom"}, {810, "FacebookWeb"}};
const EnumName VR_RUNTIME_NAMES[] = {{0, "None"},      {50, "LensVR"},       {100, "Cardboard"}, {110, "Daydream"},
                                     {120, "Oculus"},  {200, "SplitStereo"}, {201, "SplitStereoAPI16"}};

// The array's length is deduced from the argument, so a row added to a table is searched without a
// count to update. A value with no row gives an empty string, not null.
template <size_t N>
const char* NameOf(const EnumName (&names)[N], int value) {
  for (const auto& n : names)
    if (n.value == value) return n.name;
  return "";
}

// Accepts either form of an enumeration value: for the stores, 6 and "Amazon" both give 6. Names
// must match in case. On false, out is left as it was, which lets the caller keep its default.
template <size_t N>
bool ValueOf(const EnumName (&names)[N], const json& j, int& out) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    // A number must also have a row in the table, so the caller never casts an unlisted value to
    // the enumeration.
    for (const auto& n : names)
      if (n.value == v) return out = v, true;
    return false;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (const auto& n : names)
      if (s == n.name) return out = n.value, true;
  }
  return false;
}

// %g keeps six significant digits and drops trailing zeros: 90 becomes "90", and a float 0.1,
// which widens to 0.10000000149, still prints as "0.1". Large values switch to exponents, 1234567
// giving "1.23457e+06".
std::string FormatFloat(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Goes by the spelling of the field name, with case: "orqApiKey" and "androidKeystorePW" match,
// "orqAppId" does not. A new secret field whose name has neither "Key" nor "PW" must be added here
// by name, as pubnativeID is.
bool IsSecretField(const std::string& name) {
  // SDK keys, API keys, app tokens and passwords.
  return name.find("Key") != std::string::npos || name.find("PW") != std::string::npos || name == "pubnativeID";
}

// Every field of a profile, by name, to a visitor with one overload per field type. The
// JSON reader and the listing both walk this one table, so neither can miss a field.
template <class V>
void VisitProfile(BuildProfile& p, V&& v) {
  // The string is at once the JSON key, the listed name and the input to IsSecretField, so
  // renaming one changes the file format too. The order of the calls is the order of the listing.
  // The profile's name is not in the table; Parse reads it separately.
  v.Enum("target", p.target, TARGET_STORE_NAMES);
  v.Enum("targetAppstore", p.targetAppstore, TARGET_APPSTORE_NAMES);
  v.Enum("vr", p.vr, VR_RUNTIME_NAMES);
  v("bundleIdentifier", p.bundleIdentifier);
  v("appleAppId", p.appleAppId);
  v("devMode", p.devMode);
  v("onlineSettings", p.onlineSettings);
  v("onlineSettingsURL", p.onlineSettingsURL);
  v("pokiAutoFinishLoading", p.pokiAutoFinishLoading);
  v("gameAnalytics", p.gameAnalytics);
  v("adCooldownTime", p.adCooldownTime);
  v("adStartCooldownTime", p.adStartCooldownTime);
  v("rewardedGivesCooldown", p.rewardedGivesCooldown);
  v("vrUseCooldown", p.vrUseCooldown);
  v("vrGivesCooldown", p.vrGivesCooldown);
  v("orqApiKey", p.orqApiKey);
  v("orqAppId", p.orqAppId);
  v("storeTag", p.storeTag);
  v("admobAppID", p.admobAppID);
  v("admobPlacementID", p.admobPlacementID);
  v("admobRwdPlacementID", p.admobRwdPlacementID);
  v("admobRiPlacementID", p.admobRiPlacementID);
  v("admobOpenPlacementID", p.admobOpenPlacementID);
  v("autoShowOpenAds", p.autoShowOpenAds);
  v("appLovingSdkKey", p.appLovingSdkKey);
  v("maxPlacementId", p.maxPlacementId);
  v("maxRwdPlacementId", p.maxRwdPlacementId);
  v("odeeoApiKey", p.odeeoApiKey);
  v("odeeoPosition", p.odeeoPosition);
  v("omnivirtPlacement", p.omnivirtPlacement);
  v("omnivirtBillboard", p.omnivirtBillboard);
  v("oneAudience", p.oneAudience);
  v("facebookAppId", p.facebookAppId);
  v("anzuAppKey", p.anzuAppKey);
  v("editorTestAdMixNonVR", p.editorTestAdMixNonVR);
  v("vungleAppID", p.vungleAppID);
  v("vungleRewardAmount", p.vungleRewardAmount);
  v("appLovinKey", p.appLovinKey);
  v("greedyAppId", p.greedyAppId);
  v("greedyTileId", p.greedyTileId);
  v("greedyBillboardId", p.greedyBillboardId);
  v("greedyBadgeId", p.greedyBadgeId);
  v("greedyExtraIds", p.greedyExtraIds);
  v("googleVRAdsID", p.googleVRAdsID);
  v("assetBundleServerURL", p.assetBundleServerURL);
  v("cacheWithVersion", p.cacheWithVersion);
  v("editorClearCache", p.editorClearCache);
  v("pubnativeID", p.pubnativeID);
  v("pubnativeWeight", p.pubnativeWeight);
  v("vireID", p.vireID);
  v("enableExperienceAds", p.enableExperienceAds);
  v("fadeColor", p.fadeColor);
  v("custom360Background", p.custom360Background);
  v("backgroundTiling", p.backgroundTiling);
  v("adsPriority", p.adsPriority);
  v("getMoreLink", p.getMoreLink);
  v("enablePlayServices", p.enablePlayServices);
  v("defaultVRDevice", p.defaultVRDevice);
  v("enableVRAtStart", p.enableVRAtStart);
  v("osigPath", p.osigPath);
  v("useEnableHeadtracking", p.useEnableHeadtracking);
  v("useAccelerometerNoGyro", p.useAccelerometerNoGyro);
  v("initNotificationsOnStart", p.initNotificationsOnStart);
  v("minimumSdkLevel", p.minimumSdkLevel);
  v("codeVersionIncrease", p.codeVersionIncrease);
  v("androidTarget22", p.androidTarget22);
  v("customizePluginSetup", p.customizePluginSetup);
  v("androidPluginSetup", p.androidPluginSetup);
  v("androidKeystorePW", p.androidKeystorePW);
  v("customizeManifest", p.customizeManifest);
  v("manifestAppSection", p.manifestAppSection);
  v("manifestSection", p.manifestSection);
  v("daydreamEmulatorIP", p.daydreamEmulatorIP);
  v("disableMappedInput", p.disableMappedInput);
  v("enableFallbackController", p.enableFallbackController);
  v("autoPatchEventSystem", p.autoPatchEventSystem);
  v("inputVRGaze", p.inputVRGaze);
  v("gazeTimedSelect", p.gazeTimedSelect);
  v("gazeTime", p.gazeTime);
  v("gazeSelectDisabledOnController", p.gazeSelectDisabledOnController);
  v("flags", p.flags);
  v("userCentricsSettingsID", p.userCentricsSettingsID);
  v("defaultVariables", p.defaultVariables);
  v("scenesExcludedTmp", p.scenesExcludedTmp);
  v("scenesExcluded", p.scenesExcluded);
  v("rebrandingEnabled", p.rebrandingEnabled);
  v("appName", p.appName);
  v("icon", p.icon);
  v("styleFolder", p.styleFolder);
}

// Returns false only when j is not a list, and then leaves out untouched. Bad entries are dropped
// one by one, so a list of three with one bad entry gives two variables, and an empty list clears
// out.
bool ReadVariables(const json& j, std::vector<DefaultLocalVariable>& out, const std::string& where) {
  if (!j.is_array()) return false;
  std::vector<DefaultLocalVariable> vars;
  for (size_t i = 0; i < j.size(); ++i) {
    const json& e = j[i];
    // The order of the tests matters: contains must succeed before the const [] lookup, which has
    // undefined behaviour for a missing key.
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("value") || !e["value"].is_string()) {
      engine::Log::Warning("veyra", where + "[" + std::to_string(i) + "]: needs a string \"name\" and \"value\"; skipped");
      continue;
    }
    vars.push_back({e["name"].get<std::string>(), e["value"].get<std::string>()});
  }
  // The finished list replaces the old content instead of adding to it.
  out = std::move(vars);
  return true;
}

// Reads one profile's keys; a value of the wrong type is a warning and keeps the default.
struct JsonReader {
  // Held by reference, so the parsed JSON must outlive the reader.
  const json& node;
  std::string where;
  // Keys the table has asked for and the node contains. Parse compares the node with this list
  // afterwards to find unknown fields.
  std::vector<std::string> seen;

  const json* Find(const char* key) {
    auto it = node.find(key);
    if (it == node.end()) return nullptr;
    // Recorded before the type is checked, so a known key with a bad value gets one warning and is
    // not reported as unknown as well.
    seen.emplace_back(key);
    return &*it;
  }
  void Bad(const char* key, const char* expected) {
    engine::Log::Warning("veyra", where + "." + key + ": expected " + expected + "; the default is kept");
  }
  void operator()(const char* key, bool& f) {
    // Both branches have type void, which lets the conditional mix an assignment with a call to
    // Bad. Numbers do not count as booleans: 1 is refused.
    if (const json* j = Find(key)) j->is_boolean() ? void(f = j->get<bool>()) : Bad(key, "true or false");
  }
  void operator()(const char* key, int& f) {
    // A number written with a decimal point is refused even when it is whole: 90 is accepted, 90.0
    // is not.
    if (const json* j = Find(key)) j->is_number_integer() ? void(f = j->get<int>()) : Bad(key, "a whole number");
  }
  void operator()(const char* key, int64_t& f) {
    if (const json* j = Find(key)) j->is_number_integer() ? void(f = j->get<int64_t>()) : Bad(key, "a whole number");
  }
  void operator()(const char* key, float& f) {
    // Takes whole numbers as well as decimals, so both 90 and 1.5 are valid.
    if (const json* j = Find(key)) j->is_number() ? void(f = j->get<float>()) : Bad(key, "a number");
  }
  void operator()(const char* key, std::string& f) {
    if (const json* j = Find(key)) {
      // A string field can be emptied with null, whatever its default. For the other field types
      // null is a wrong type and keeps the default.
      if (j->is_string()) f = j->get<std::string>();
      else if (j->is_null()) f.clear();
      else Bad(key, "a string");
    }
  }
  void operator()(const char* key, std::vector<std::string>& f) {
    const json* j = Find(key);
    if (!j) return;
    // The list is taken whole or not at all: ["a", 3] keeps the default. An empty list passes the
    // check and replaces the default with nothing.
    if (!j->is_array() || !std::all_of(j->begin(), j->end(), [](const json& e) { return e.is_string(); }))
      return Bad(key, "a list of strings");
    f = j->get<std::vector<std::string>>();
  }
  void operator()(const char* key, engine::Color& f) {
    const json* j = Find(key);
    if (!j) return;
    // The alpha value is required, so three numbers are refused. Components are taken as written,
    // with no clamping to a range.
    if (!j->is_array() || j->size() != 4 || !std::all_of(j->begin(), j->end(), [](const json& e) { return e.is_number(); }))
      return Bad(key, "[r, g, b, a]");
    f = engine::Color((*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(), (*j)[3].get<float>());
  }
  void operator()(const char* key, std::vector<DefaultLocalVariable>& f) {
    // Bad is reached only when the value is not a list; ReadVariables logs faulty entries itself,
    // with their index.
    if (const json* j = Find(key); j && !ReadVariables(*j, f, where + "." + key)) Bad(key, "a list of {\"name\", \"value\"}");
  }
  void operator()(const char* key, std::map<std::string, bool>& f) {
    const json* j = Find(key);
    if (!j) return;
    // Iterating over a JSON object yields its values, so this tests the flags and not the keys.
    // One value that is not a boolean rejects the whole object.
    if (!j->is_object() || !std::all_of(j->begin(), j->end(), [](const json& e) { return e.is_boolean(); }))
      return Bad(key, "an object of true/false values");
    f = j->get<std::map<std::string, bool>>();
  }
  template <class E, size_t N>
  void Enum(const char* key, E& f, const EnumName (&names)[N]) {
    const json* j = Find(key);
    if (!j) return;
    int v = 0;
    // v is cast only after a match in the table, so the field ends up with either a listed value
    // or its default.
    if (ValueOf(names, *j, v)) f = static_cast<E>(v);
    else Bad(key, "one of the enumeration's names or values");
  }
};

// Turns every field into text.
struct TextWriter {
  // Belongs to the caller; the writer only appends, one entry for each visited field.
  std::vector<ProfileFieldText>& out;
  // The value is stored in full next to its secret flag, so whoever prints the listing does the
  // masking.
  void Put(const char* key, std::string value) { out.push_back({key, std::move(value), IsSecretField(key)}); }
  void operator()(const char* key, bool& f) { Put(key, f ? "true" : "false"); }
  void operator()(const char* key, int& f) { Put(key, std::to_string(f)); }
  void operator()(const char* key, int64_t& f) { Put(key, std::to_string(f)); }
  void operator()(const char* key, float& f) { Put(key, FormatFloat(f)); }
  void operator()(const char* key, std::string& f) { Put(key, f); }
  void operator()(const char* key, std::vector<std::string>& f) {
    std::string s;
    // The separator depends on the index and not on s being empty, because the first element may
    // itself be empty: ["", "b"] gives ";b".
    for (size_t i = 0; i < f.size(); ++i) s += (i ? ";" : "") + f[i];
    Put(key, s);
  }
  void operator()(const char* key, engine::Color& c) {
    Put(key, "[" + FormatFloat(c.r) + ", " + FormatFloat(c.g) + ", " + FormatFloat(c.b) + ", " + FormatFloat(c.a) + "]");
  }
  void operator()(const char* key, std::vector<DefaultLocalVariable>& f) {
    std::string s;
    for (size_t i = 0; i < f.size(); ++i) s += (i ? ";" : "") + f[i].name + "=" + f[i].value;
    Put(key, s);
  }
  void operator()(const char* key, std::map<std::string, bool>& f) {
    std::string s;
    // Testing s for emptiness works here since an entry adds at least "=" and its value. Entries
    // come out in key order, as std::map sorts them: "a=true;b=false".
    for (const auto& [k, v] : f) s += (s.empty() ? "" : ";") + k + "=" + (v ? "true" : "false");
    Put(key, s);
  }
  template <class E, size_t N>
  void Enum(const char* key, E& f, const EnumName (&names)[N]) {
    // An enumeration value without a row is listed as empty text.
    Put(key, NameOf(names, static_cast<int>(f)));
  }
};

// The asset's own keys; anything else at the top is a warning.
const std::string ASSET_KEYS[] = {"appVersion", "appID", "currentBuildProfile", "defaultSharedVariables", "buildProfiles"};

struct Source {
  std::string file;
  std::string profile;
  std::string contentServer;  // base URL overriding the current profile's content fields
  std::unique_ptr<CoreSettings> loaded;
  bool tried = false;
  std::string error;  // why the last load gave nothing
};

// The settings asset of the run: the file and profile chosen and what was loaded, held by its engine.
struct SettingsSource final : engine::EngineService {
  Source source;
};

Source& TheSource() { return engine::Engine::Current().Service<SettingsSource>().source; }

}  // namespace

// The pointers these three return refer to string literals and stay valid for the whole run.
const char* TargetStoreName(TargetStore value) { return NameOf(TARGET_STORE_NAMES, static_cast<int>(value)); }
const char* TargetAppstoreName(TargetAppstore value) { return NameOf(TARGET_APPSTORE_NAMES, static_cast<int>(value)); }
const char* VRRuntimeName(VRRuntime value) { return NameOf(VR_RUNTIME_NAMES, static_cast<int>(value)); }

// Only text that is not JSON or whose root is not an object gives null. A missing profile is
// logged but still returns the settings, with currentBuildProfile null, so callers must check
// both. The failure text goes into the shared Source, where LoadError finds it.
std::unique_ptr<CoreSettings> CoreSettings::Parse(const std::string& text, const std::string& origin,
                                                  const std::string& profileOverride) {
  json root;
  std::string why;
  if (!engine::ParseJson(text, root, why)) {
    TheSource().error = origin + ": " + why;
    engine::Log::Error("veyra", TheSource().error);
    return nullptr;
  }
  if (!root.is_object()) {
    TheSource().error = origin + ": not a JSON object";
    engine::Log::Error("veyra", TheSource().error);
    return nullptr;
  }
  for (auto e = root.begin(); e != root.end(); ++e)
    if (std::find(std::begin(ASSET_KEYS), std::end(ASSET_KEYS), e.key()) == std::end(ASSET_KEYS))
      engine::Log::Warning("veyra", origin + "." + e.key() + ": unknown settings key; ignored");
  auto cs = std::make_unique<CoreSettings>();
  // A missing key is silent and a wrong type only warns; out keeps its value in both cases.
  auto str = [&](const char* key, std::string& out) {
    if (auto it = root.find(key); it != root.end()) {
      if (it->is_string()) out = it->get<std::string>();
      else engine::Log::Warning("veyra", origin + "." + key + ": expected a string");
    }
  };
  str("appVersion", cs->appVersion);
  str("appID", cs->appID);
  if (auto it = root.find("defaultSharedVariables"); it != root.end() &&
                                                     !ReadVariables(*it, cs->defaultSharedVariables, origin + ".defaultSharedVariables"))
    engine::Log::Warning("veyra", origin + ".defaultSharedVariables: expected a list of {\"name\", \"value\"}");

  if (auto it = root.find("buildProfiles"); it != root.end()) {
    if (!it->is_array()) {
      engine::Log::Warning("veyra", origin + ".buildProfiles: expected a list of profiles");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const json& node = (*it)[i];
        const std::string where = origin + ".buildProfiles[" + std::to_string(i) + "]";
        // A profile without a usable name is dropped whole, since its name is the only way to
        // select it.
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty()) {
          engine::Log::Warning("veyra", where + ": a profile needs a non-empty \"name\"; skipped");
          continue;
        }
        auto profile = std::make_unique<BuildProfile>();
        profile->name = node["name"].get<std::string>();
        // Looks through the profiles kept so far, before this one is added, so the first of two
        // wins. Case is ignored: after "Release", a profile "release" is skipped.
        if (cs->FindProfile(profile->name)) {
          engine::Log::Warning("veyra", where + ": a second profile named '" + profile->name + "'; skipped");
          continue;
        }
        // "name" counts as seen from the start because VisitProfile does not ask for it; otherwise
        // every profile would warn about it. The reader is a named variable since its seen list is
        // needed after the visit.
        JsonReader reader{node, where, {"name"}};
        VisitProfile(*profile, reader);
        for (auto e = node.begin(); e != node.end(); ++e)
          if (std::find(reader.seen.begin(), reader.seen.end(), e.key()) == reader.seen.end())
            engine::Log::Warning("veyra", where + "." + e.key() + ": unknown build-profile field; ignored");
        // The profiles are held by pointer, so growing the vector does not move them and addresses
        // from FindProfile stay good.
        cs->buildProfiles.push_back(std::move(profile));
      }
    }
  }
  // The choice has to wait until the list is filled, because FindProfile searches it.
  std::string current;
  str("currentBuildProfile", current);
  // An override replaces the asset's choice entirely: if its name is not found, the result is no
  // current profile, not a return to the asset's own. With neither name given, the pointer stays
  // null without a log line.
  if (!profileOverride.empty()) {
    cs->currentBuildProfile = cs->FindProfile(profileOverride);
    if (!cs->currentBuildProfile)
      engine::Log::Error("veyra", origin + ": no build profile named '" + profileOverride + "'");
  } else if (!current.empty()) {
    cs->currentBuildProfile = cs->FindProfile(current);
    if (!cs->currentBuildProfile)
      engine::Log::Error("veyra", origin + ".currentBuildProfile: no build profile named '" + current + "'");
  }
  return cs;
}

// The CoreSettings object keeps ownership of the result. Although the method is const, the profile
// returned can be changed, and such a change is seen by everyone sharing the asset.
BuildProfile* CoreSettings::FindProfile(const std::string& name) const {
  const std::string wanted = Internal::ToLower(name);
  for (const auto& p : buildProfiles)
    if (Internal::ToLower(p->name) == wanted) return p.get();
  return nullptr;
}

CoreSettings* CoreSettings::Load() {
  Source& s = TheSource();
  if (s.tried) return s.loaded.get();
  s.tried = true;
  s.error.clear();
  std::optional<std::string> text;
  std::string origin;
  if (!s.file.empty()) {
    origin = s.file;
    engine::FileReadResult read = engine::ReadRegularFile(s.file);
    if (read.ok()) {
      text = std::move(read.bytes);
    } else {
      s.error = "cannot read the settings file: " + read.error;
      engine::Log::Error("veyra", s.error);
    }
  } else {
    origin = RESOURCE_PATH;
    text = engine::Resources::LoadText(RESOURCE_PATH);
    if (!text) s.error = std::string("the packaged settings ") + RESOURCE_PATH + " cannot be read";
  }
  if (text) s.loaded = Parse(*text, origin, s.profile);
  if (s.loaded && s.loaded->currentBuildProfile && !s.contentServer.empty())
    ContentServer::ApplyToProfile(*s.loaded->currentBuildProfile, s.contentServer);
  return s.loaded.get();
}

// Refers to the shared string itself, so a later Load or Reset changes what the caller sees; copy
// it to keep it.
const std::string& CoreSettings::LoadError() { return TheSource().error; }

// Nothing is read here, so a bad path shows up at the next Load. The profile choice is kept, which
// lets UseFile and UseProfile be called in either order.
void CoreSettings::UseFile(const std::string& path) {
  Source& s = TheSource();
  s.file = path;
  s.loaded.reset();
  s.tried = false;
}

// The name is not checked until the next Load, which parses the asset again to apply it.
void CoreSettings::UseProfile(const std::string& name) {
  Source& s = TheSource();
  s.profile = name;
  s.loaded.reset();
  s.tried = false;
}

void CoreSettings::UseContentServer(const std::string& base) {
  Source& s = TheSource();
  s.contentServer = base;
  s.loaded.reset();
  s.tried = false;
}

void CoreSettings::Reset() {
  Source& s = TheSource();
  // Assigning a fresh Source also destroys the loaded settings, so pointers to them or their
  // profiles must not be used afterwards.
  s = Source{};
}

std::vector<ProfileFieldText> DescribeProfile(const BuildProfile& profile) {
  std::vector<ProfileFieldText> out;
  BuildProfile copy = profile;  // the visitor walks mutable fields; listing never changes the profile
  // The writer can be a temporary because its results go into out, which it only refers to.
  VisitProfile(copy, TextWriter{out});
  return out;
}

}  // namespace Veyra
