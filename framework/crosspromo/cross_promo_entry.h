// CrossPromoEntry: one promoted app of the cross-promotion catalogue, its URLs already
// filled in; IRealTimeKestrelProvider: a source of real-time sponsored entries.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Veyra {

class CrossPromoEntry {
 public:
  CrossPromoEntry(std::string pTitle, std::string pTile, std::string pLink, std::string sHint, std::string pCustomer,
                  std::string pAppID, bool pAllowVR);

  std::string linkURL;   ///< where a click leads, parameters filled in
  std::string title;     ///< display title; may be empty
  std::string tileURL;   ///< the tile's image URL, parameters filled in; may be empty
  std::string hint;      ///< short caption ("sponsored"); may be empty
  std::string customer;  ///< the paying customer's tag; empty for the maker's own apps
  std::string appid;     ///< the promoted app's package, to skip installed ones; may be empty
  bool isRealtime = false;  ///< delivered by a real-time provider (never cached)
  bool allowVR = true;      ///< may be shown while VR mode is on
  std::vector<std::string> impressionBeacons;  ///< requested when the entry is shown
  std::vector<std::string> clickBeacons;       ///< requested when the entry is clicked

  /// linkURL; for a notification and an entry without customer, every "utm_campaign%3D"
  /// becomes "utm_campaign%3Dn_".
  [[nodiscard]] std::string GetLink(bool forNotification = false) const;
};

/// A source of real-time sponsored entries: LoadAd eventually calls exactly one of its
/// callbacks (an absent callback is skipped).
class IRealTimeKestrelProvider {
 public:
  virtual ~IRealTimeKestrelProvider() = default;
  virtual void LoadAd(std::function<void(const CrossPromoEntry&)> succeeded, std::function<void(const std::string&)> failed) = 0;
};

}  // namespace Veyra
