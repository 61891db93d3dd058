// Mediation types: the records the ad mediation SDK stand-in hands to its callers — its
// configuration after initialisation, an ad's information, an error, a reward — and the
// multicast event its callbacks are delivered through (always on the main thread).
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sdk::ads {

/// Where the consent flow places the user: GDPR region, elsewhere, or not known.
enum class ConsentFlowUserGeography { Unknown = 0, Gdpr = 1, Other = 2 };

/// The SDK's configuration, delivered by the initialised event.
struct SdkConfiguration {
  /// True when the SDK started with a usable key (usually true).
  bool isSuccessfullyInitialized = true;
  /// The consent-flow geography of this user (usually Other).
  ConsentFlowUserGeography consentFlowUserGeography = ConsentFlowUserGeography::Other;
  /// Two-letter country code of the user ("US").
  std::string countryCode = "US";
};

/// The kind of a full-screen ad unit.
enum class AdFormat { Interstitial = 0, Rewarded = 1 };

/// What the SDK knows about one loaded or shown ad.
struct AdInfo {
  std::string adUnitIdentifier;  ///< the ad unit the ad belongs to
  AdFormat format = AdFormat::Interstitial;
  std::string networkName;       ///< the network that filled it ("AppLovin")
  std::string placement;         ///< usually empty
  double revenue = 0;            ///< US dollars the impression earned (usually a few thousandths)
  std::string revenuePrecision = "estimated";  ///< "exact", "estimated" or "undefined"
};

/// A failed load, show or consent flow.
struct ErrorInfo {
  int code = 0;           ///< 204: no fill; -23: display failed; -5601: consent flow failed
  std::string message;    ///< readable reason
};

/// A reward a rewarded ad grants at its end.
struct Reward {
  std::string label;  ///< the reward's name ("coins")
  int amount = 0;     ///< usually a few units
};

/// Error codes the stand-in reports.
inline constexpr int ERROR_NO_FILL = 204;
inline constexpr int ERROR_DISPLAY_FAILED = -23;
inline constexpr int ERROR_NOT_READY = -24;
inline constexpr int ERROR_CONSENT_FLOW = -5601;

/// A list of callbacks; Subscribe returns an id for Unsubscribe. Raise calls a copy of the
/// list, so a handler may subscribe or unsubscribe while it runs.
template <class... Args>
class MediationEvent {
 public:
  using Handler = std::function<void(Args...)>;
  /// Adds a handler; returns its id (never 0).
  int Subscribe(Handler handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
  }
  /// Removes a handler; false for an unknown id.
  bool Unsubscribe(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id) {
        handlers_.erase(it);
        return true;
      }
    return false;
  }
  /// Calls every handler in subscription order.
  void Raise(Args... args) const {
    auto copy = handlers_;
    for (auto& h : copy)
      if (h.second) h.second(args...);
  }
  /// Number of handlers.
  [[nodiscard]] size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

/// "a1b2****": the first four characters of a secret and stars; all stars for short ones.
[[nodiscard]] std::string MaskKey(const std::string& key);

}  // namespace sdk::ads
