// CrossPromoData: the catalogue of promoted apps behind the promotion tiles. Filled once per
// run by InitCrossPromos at the end of the framework's initialisation: from the numbered
// "vy_promo_" variables, or from the promotion server's feed ("vy_promo_server"). It turns
// each entry's short image and store references into full URLs with tracking parameters,
// hands entries out in turn, prefers a real-time sponsored entry when its provider has one,
// and reports impressions and clicks as analytics events and beacon requests.
//
// The catalogue belongs to the engine that runs the framework (one per run); the static
// operations read the running engine's.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/cross_promo_entry.h"

namespace Veyra {

class CrossPromoData {
 public:
  /// Size of the notification reservation.
  static constexpr int MAX_NOTIFICATIONS = 1;
  /// Below the content server's base: where short image names live.
  static constexpr const char* TILE_PATH = "cp/img/";
  /// The feed's fetch: real-time seconds before it is given up, and the largest body read.
  static constexpr double FEED_TIMEOUT_SECONDS = 10.0;
  static constexpr size_t FEED_MAX_BYTES = 1u << 20;
  /// Each beacon request's own time-out (real-time seconds).
  static constexpr double BEACON_TIMEOUT_SECONDS = 10.0;
  /// The settings (variables) behind the store links, with the values used when unset.
  static constexpr const char* GOOGLE_PLAY_WEB_VARIABLE = "vy_store_googleplay_web";
  static constexpr const char* GOOGLE_PLAY_WEB_DEFAULT = "https://play.google.com";
  static constexpr const char* APP_STORE_WEB_VARIABLE = "vy_store_appstore_web";
  static constexpr const char* APP_STORE_WEB_DEFAULT = "https://apps.apple.com";
  static constexpr const char* APP_STORE_TOKEN_VARIABLE = "vy_store_appstore_token";
  static constexpr const char* APP_STORE_TOKEN_DEFAULT = "118344297";

  /// The catalogue, in load order.
  static std::vector<CrossPromoEntry>& entries();
  /// Index of the next entry to hand out (initially 0).
  static int& currentEntry();
  /// Entries reserved for a notification.
  static std::vector<CrossPromoEntry>& pendingNotifications();
  /// The content server's base ("vy_content_server") followed by TILE_PATH.
  [[nodiscard]] static std::string TILE_PREFIX();
  /// The source of real-time sponsored entries: the native-ad source PubnativeRT unless
  /// replaced (null: none).
  static std::shared_ptr<IRealTimeKestrelProvider>& realtimeProvider();

  /// Fills the catalogue; calls `completed(count)` with the number of entries taken.
  static void InitCrossPromos(const std::function<void(int)>& completed);
  /// The real-time provider first; on its failure the next catalogue entry; with an empty
  /// catalogue failed("No promo").
  static void LoadCrossPromo(std::function<void(const CrossPromoEntry&)> succeeded, std::function<void(const std::string&)> failed);
  /// realtimeProvider.LoadAd; without a provider failed("No realtime provider").
  static void LoadRealtimeCrossPromo(std::function<void(const CrossPromoEntry&)> succeeded,
                                     std::function<void(const std::string&)> failed);
  /// The entry at currentEntry, then currentEntry moves on (wrapping); null when empty.
  [[nodiscard]] static const CrossPromoEntry* GetNextFeedCrossPromo();
  /// "kestrel.impression" and the impression beacons.
  static void TrackImpression(const CrossPromoEntry& entry);
  /// "kestrel.click" and the click beacons.
  static void TrackClick(const CrossPromoEntry& entry);
  /// Opens `url` with the platform's URL opener (the tag is not used).
  static void OpenCrossPromo(const std::string& url, const std::string& customerTag);
  /// The reservation for a notification: slots while it is empty; an entry is added only then
  /// and only once.
  static void AddForNotification(const CrossPromoEntry& cp);
  [[nodiscard]] static bool HasNotificationSlots();
  [[nodiscard]] static const std::vector<CrossPromoEntry>& GetPendingNotifications();
  static void ClearPendingNotifications();
  /// The name reported to analytics: the title, else the image name below TILE_PREFIX, else
  /// the app id, else the customer tag, else empty.
  [[nodiscard]] static std::string GetTrackingName(const CrossPromoEntry& entry);
  [[nodiscard]] static std::string GetUserAgent();
  [[nodiscard]] static std::string GetDeviceID();
  [[nodiscard]] static std::string GetUserAdID();
  [[nodiscard]] static std::string GetLang();

  /// Every placeholder of `url` replaced by its form-encoded value ("@@aid@@", "@@did@@",
  /// "@@ua@@", "@@lang@@", "@@device@@", "@@appid@@", "@@version@@", "@@devicetype@@",
  /// "@@os@@", "@@var@@").
  [[nodiscard]] static std::string GetUrlWithParameters(const std::string& url);
  /// An entry text ("title,tile,link[,hint[,customer[,package]]]"): split at every comma and
  /// taken as AddFields; false when it was not taken.
  static bool AddData(const std::string& data, const std::string& vrTarget);
  /// The entry's fields one by one (a server record's attributes go here directly, so a comma
  /// inside one never shifts the next); false when it was not taken.
  static bool AddFields(const std::vector<std::string>& fields, const std::string& vrTarget);
};

}  // namespace Veyra
