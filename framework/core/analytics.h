// Analytics: the framework's single door to the analytics platform (sdk::analytics).
// Turns the framework's event names ("vy.show-ad") and parameter lists into the platform's
// form (lower case, no blanks, "-" and "." as "_"; typed parameters), drops events and user
// properties while the platform is not ready (VyApi::firebaseReady()), and offers ready-made
// events: ad impressions of every ad kind, ad revenue records, ratings with a stored history.
// Lives on the "[analytics]" child of the framework root, reached through VyApi::Analytics().
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/core/component.h"

namespace engine {
class GameObject;
}

namespace Veyra {

/// Stage of a game progression event.
enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

/// A revenue record from an ad SDK's revenue callback.
struct AdUserLevelData {
  std::string adPlatform;  ///< mediation / SDK platform name ("Odeeo")
  std::string adSource;    ///< network that served the ad
  std::string adFormat;    ///< ad format name ("Audio", "Interstitial")
  std::string adUnitName;  ///< ad unit name
  std::string currency;    ///< currency code of the revenue ("USD")
  double amount = 0;       ///< revenue amount
};

/// One parameter value as callers pass it: integers, floating point, text or a bool
/// (a bool is sent as its text, "True" or "False").
using AnalyticsValue = std::variant<int32_t, int64_t, float, double, std::string, bool>;
/// An event's parameters by name, in the order given.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class Analytics : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(Analytics)

  /// Ad kind codes of TrackAdImpression.
  static constexpr int AD_INTERSTITIAL = 0;
  static constexpr int AD_REWARDED_VIDEO = 1;
  static constexpr int AD_VR = 2;
  static constexpr int AD_EXPERIENCE = 3;
  static constexpr int AD_INSCENE_CUBE = 4;
  static constexpr int AD_NATIVE_TILE = 5;
  static constexpr int AD_CORNER = 6;
  static constexpr int AD_BILLBOARD = 7;

  /// Preference keys of the rating history.
  static constexpr const char* PREF_LAST_RATING = "vy.lastrating";
  static constexpr const char* PREF_RATINGS_COUNT = "vy.ratingscount";
  static constexpr const char* PREF_AVERAGE_RATING = "vy.averagerating";

  /// Copied from the build profile's gameAnalytics in SystemInit (usually false).
  bool gaEnabled = false;

  /// Logs an event without parameters under the converted name, when the platform is ready.
  void TrackEvent(const std::string& eventName);
  /// Logs an event with converted parameters under the converted name, when the platform is ready.
  void TrackEvent(const std::string& eventName, const AnalyticsParameters& parameters);
  /// Does nothing (kept for callers that pass a value).
  void TrackEvent(const std::string& eventName, float val);
  /// Sets a user property (name converted without lower-casing), when the platform is ready.
  void TrackUserProperty(const std::string& propertyName, const std::string& propertyValue);
  /// Two events per ad impression: the kind's own event, then "vy.ad-impression".
  /// `type` is an ad kind code (0..7); `customer` empty when none.
  void TrackAdImpression(const std::string& ap, int type, bool isPaid = true, const std::string& customer = "");
  /// Two revenue events, "ad_impression" and "ad_value", sent even while the platform is not
  /// ready; nothing when the format, source or currency is empty.
  void TrackAdValue(const AdUserLevelData& data);
  /// The "vy.rating" event, then the rating stored in the history (saved).
  void TrackRating(int rating, const std::string& topic);
  /// Ratings given so far (usually 0).
  [[nodiscard]] int GetRatingCount() const;
  /// Running average of all ratings (usually 0).
  [[nodiscard]] float GetAverageRating() const;
  /// The last rating given, -1 before any.
  [[nodiscard]] int GetLastRating() const;
  /// Do nothing (kept for callers of the progression interface).
  void TrackGameProgress(ProgressionStatus pg, const std::string& campaign, const std::string& level, int score = 0);
  void TrackGameProgress(ProgressionStatus pg, const std::string& campaign, const std::string& level,
                         const std::string& checkpoint, int score = 0);
  void TrackAdReward(int amount);

  /// The platform's form of a name: lower-cased when `toLower`, blanks removed, "-" and "." as "_".
  [[nodiscard]] static std::string ConvertFirebaseEvent(std::string_view eventName, bool toLower = true);
  /// The first event name and the "type" value of an ad kind code (unknown codes: interstitial).
  [[nodiscard]] static std::pair<const char*, const char*> AdImpressionNames(int type);

  /// Message from the framework root with the "[settings]" object: copies gameAnalytics and
  /// hands the generated user id to the platform.
  void SystemInit(engine::GameObject* sett);

  void DeclareMessages(engine::MessageTable& table) override;

 private:
  [[nodiscard]] static bool PlatformReady();
};

}  // namespace Veyra
