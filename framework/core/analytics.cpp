#include "framework/core/analytics.h"

#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/analytics/analytics_platform.h"

namespace Veyra {
namespace {

using sdk::analytics::AnalyticsPlatform;
using sdk::analytics::Parameter;

// Settings variable, read from the packaged layers only, naming the collector events go to.
constexpr const char* COLLECTOR_VARIABLE = "vy_analytics_collector";

std::string SceneName() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  return scene ? scene->name : std::string();
}

// Answers -1 without an active scene, which keeps that case apart from build index 0.
int SceneNumber() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  return scene ? scene->buildIndex : -1;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

// Visits the variant and widens as it goes: both integer types become int64_t and both floating
// types double, so the platform receives only integer, double or text parameters.
Parameter ToPlatform(const std::string& name, const AnalyticsValue& value) {
  const std::string key = Analytics::ConvertFirebaseEvent(name, true);
  return std::visit(
      [&key](const auto& v) -> Parameter {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t>) {
          return Parameter(key, static_cast<int64_t>(v));
        } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
          return Parameter(key, static_cast<double>(v));
        } else if constexpr (std::is_same_v<V, bool>) {
          return Parameter(key, BoolText(v));
        } else {
          // Empty text goes out as "-", so the parameter still carries a visible value.
          return Parameter(key, v.empty() ? std::string("-") : v);
        }
      },
      value);
}

}  // namespace

bool Analytics::PlatformReady() { return VyApi::firebaseReady().load(); }

// Works byte by byte: "vy.show-ad" becomes "vy_show_ad" and "Scene Number" becomes "scenenumber".
// Characters other than blanks, "-", "." and capital A to Z pass through unchanged, and the length
// is not limited.
std::string Analytics::ConvertFirebaseEvent(std::string_view eventName, bool toLower) {
  std::string out;
  out.reserve(eventName.size());
  for (char c : eventName) {
    if (c == ' ') continue;
    if (c == '-' || c == '.') c = '_';
    if (toLower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(c);
  }
  return out;
}

// Kinds 0 and 3 share the type "interstitial", so only the first event's name tells an experience
// ad from a plain one. The returned pointers are string literals and stay valid for the whole run.
std::pair<const char*, const char*> Analytics::AdImpressionNames(int type) {
  switch (type) {
    case AD_REWARDED_VIDEO: return {"vy.show-rwd-video", "rewardedVideo"};
    case AD_VR: return {"vy.show-vr-ad", "vrAd"};
    case AD_EXPERIENCE: return {"vy.show-experience", "interstitial"};
    case AD_INSCENE_CUBE: return {"vy.show-inscene", "insceneAdcube"};
    case AD_NATIVE_TILE: return {"vy.show-tile", "nativeTile"};
    case AD_CORNER: return {"vy.show-corner-ad", "cornerAd"};
    case AD_BILLBOARD: return {"vy.show-billboard", "billboard"};
    case AD_INTERSTITIAL:
    default: return {"vy.show-ad", "interstitial"};
  }
}

void Analytics::TrackEvent(const std::string& eventName) {
  (void)VyApi::Settings();  // starts the instant initialisation when nothing has yet
  if (!PlatformReady()) return;
  AnalyticsPlatform::Default().LogEvent(ConvertFirebaseEvent(eventName));
}

void Analytics::TrackEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
  (void)VyApi::Settings();
  if (!PlatformReady()) return;
  std::vector<Parameter> converted;
  converted.reserve(parameters.size());
  for (const auto& [name, value] : parameters) converted.push_back(ToPlatform(name, value));
  AnalyticsPlatform::Default().LogEvent(ConvertFirebaseEvent(eventName), converted);
}

void Analytics::TrackEvent(const std::string& /*eventName*/, float /*val*/) {}

// Unlike TrackEvent, this does not touch VyApi::Settings, so it cannot start the initialisation.
// Case is kept: "vy.AbGroup" becomes "vy_AbGroup".
void Analytics::TrackUserProperty(const std::string& propertyName, const std::string& propertyValue) {
  if (!PlatformReady()) return;
  AnalyticsPlatform::Default().SetUserProperty(ConvertFirebaseEvent(propertyName, false), propertyValue);
}

void Analytics::TrackAdImpression(const std::string& ap, int type, bool isPaid, const std::string& customer) {
  const auto [eventName, typeName] = AdImpressionNames(type);
  // Read once so that both events name the same scene.
  const std::string scene = SceneName();
  TrackEvent(eventName, {{"provider", ap}, {"customer", customer}, {"scene", scene}, {"scene-number", SceneNumber()}});
  VRSystem* vr = VyApi::VR();
  const bool vrEnabled = vr && vr->IsVREnabled();
  // Keys are converted on the way out, so "vrEnabled" is logged as "vrenabled" and `isPaid` as
  // "True" or "False". The explicit std::string around typeName matters: under older variant rules
  // a bare char pointer could be stored as a bool.
  TrackEvent("vy.ad-impression", {{"provider", ap},
                                  {"type", std::string(typeName)},
                                  {"paid", isPaid},
                                  {"vrEnabled", vrEnabled},
                                  {"scene", scene},
                                  {"customer", customer}});
}

void Analytics::TrackAdValue(const AdUserLevelData& data) {
  // These three fields are required; an empty platform or unit name is still sent, and as it is,
  // because this path skips ToPlatform and its "-" substitute.
  if (data.adFormat.empty() || data.adSource.empty() || data.currency.empty()) return;
  AnalyticsPlatform& platform = AnalyticsPlatform::Default();
  // The names here are already in the platform's form, since nothing converts them on this path.
  platform.LogEvent("ad_impression", {{"ad_platform", data.adPlatform},
                                      {"ad_source", data.adSource},
                                      {"ad_unit_name", data.adUnitName},
                                      {"ad_format", data.adFormat},
                                      {"currency", data.currency},
                                      {"value", data.amount}});
  // Only the added "ad_type" is lower-cased: "Interstitial" goes out as "interstitial" there,
  // while "ad_format" keeps the SDK's spelling.
  std::string adType = data.adFormat;
  for (char& c : adType)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  platform.LogEvent("ad_value", {{"ad_platform", data.adPlatform},
                                 {"ad_source", data.adSource},
                                 {"ad_unit_name", data.adUnitName},
                                 {"ad_format", data.adFormat},
                                 {"ad_type", adType},
                                 {"currency", data.currency},
                                 {"value", data.amount}});
}

void Analytics::TrackRating(int rating, const std::string& topic) {
  TrackEvent("vy.rating", {{"rating", rating},
                           {"topic", topic.empty() ? std::string("default") : topic},
                           {"scene", SceneName()},
                           {"scene-number", SceneNumber()}});
  // The history is updated even when the event above was dropped. Count and average must both be
  // read before the writes below, as the new average is built from the old pair.
  const int n = engine::PlayerPrefs::GetInt(PREF_RATINGS_COUNT, 0);
  const float a = engine::PlayerPrefs::GetFloat(PREF_AVERAGE_RATING, 0.0f);
  // Rebuilds the old sum from the average: with 2 ratings averaging 4, a new rating of 1 gives (4
  // * 2 + 1) / 3 = 3. For the first rating n is 0, so the average equals the rating.
  const float average = (a * static_cast<float>(n) + static_cast<float>(rating)) / static_cast<float>(n + 1);
  engine::PlayerPrefs::SetInt(PREF_LAST_RATING, rating);
  engine::PlayerPrefs::SetInt(PREF_RATINGS_COUNT, n + 1);
  engine::PlayerPrefs::SetFloat(PREF_AVERAGE_RATING, average);
  (void)engine::PlayerPrefs::Save();
}

int Analytics::GetRatingCount() const { return engine::PlayerPrefs::GetInt(PREF_RATINGS_COUNT, 0); }

float Analytics::GetAverageRating() const { return engine::PlayerPrefs::GetFloat(PREF_AVERAGE_RATING, 0.0f); }

int Analytics::GetLastRating() const { return engine::PlayerPrefs::GetInt(PREF_LAST_RATING, -1); }

void Analytics::TrackGameProgress(ProgressionStatus, const std::string&, const std::string&, int) {}

void Analytics::TrackGameProgress(ProgressionStatus, const std::string&, const std::string&, const std::string&, int) {}

void Analytics::TrackAdReward(int) {}

void Analytics::SystemInit(engine::GameObject* sett) {
  Veyra::Settings* settings = sett ? sett->GetComponent<Veyra::Settings>() : nullptr;
  const BuildProfile* profile = settings ? settings->BuildProfile() : nullptr;
  if (profile) gaEnabled = profile->gameAnalytics;

  AnalyticsPlatform& platform = AnalyticsPlatform::Default();
  if (!VyApi::GetGeneratedUserId().empty()) platform.SetUserId(VyApi::GetGeneratedUserId());
  // The collector comes from the packaged settings only: a remote layer must not be able to
  // send the events (with the user id) somewhere else.
  if (auto it = Settings::defaultSettings().find(COLLECTOR_VARIABLE);
      it != Settings::defaultSettings().end() && !it->second.empty() && platform.CollectorUrl().empty()) {
    platform.SetCollectorUrl(it->second);
  }
}

void Analytics::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  // The text is the key for dispatch: the sender must use exactly this name, and renaming the
  // method alone does not change it.
  table.On("SystemInit", &Analytics::SystemInit);
}

}  // namespace Veyra
