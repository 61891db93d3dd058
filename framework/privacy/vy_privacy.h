// vyPrivacy: the static store of the user's privacy decisions — one yes/no decision per
// consent topic ("basic", "personalads") or, instead, one TCF consent string — kept in the
// engine's preferences and saved on every change. Listeners hear of each change through
// OnConsentChanged(). It also answers whether the user needs to be asked at all, from the
// settings variable "vy_privacy_consent".
#pragma once
#include <string>

#include "platform/engine/scene/callback_list.h"

namespace VY::Privacy::API {

class vyPrivacy {
 public:
  /// Basic consent to data processing.
  static constexpr const char* TOPIC_BASIC = "basic";
  /// Consent to personalised advertising.
  static constexpr const char* TOPIC_PERSONALADS = "personalads";
  /// Name reported by OnConsentChanged() when the TCF string changes.
  static constexpr const char* TOPIC_TCF = "tcf";
  /// Preference keys of the topics are this prefix followed by the topic id ("vy.consent.basic").
  static constexpr const char* CONSENT_KEY_PREFIX = "vy.consent.";
  /// Preference key of the TCF consent string.
  static constexpr const char* TCF_DATA_KEY = "vy.consent.data";
  /// Settings variable that says whether users are asked at all (usually "true").
  static constexpr const char* QUALIFIED_VARIABLE = "vy_privacy_consent";

  /// Raised with the topic id (or "tcf") after a decision or the TCF string changed.
  static engine::CallbackList<const std::string&>& OnConsentChanged();

  /// False when a TCF string is stored; otherwise true when the topic has no stored decision.
  [[nodiscard]] static bool IsConsentEmpty(const std::string& consentTopic);
  /// True when the stored decision for the topic is 1 (no decision counts as 0).
  [[nodiscard]] static bool CheckConsent(const std::string& consentTopic);
  /// Stores 1 or 0 under the topic's key, saves, raises OnConsentChanged(topic).
  /// The topic "data" is refused (its key is the TCF string's) with an error logged.
  static void SetConsent(const std::string& consentTopic, bool allowed);
  /// "vy_privacy_consent" (usually "true"), lower-cased, is not "false".
  [[nodiscard]] static bool IsUserQualifiedForConsent();
  /// Stores a changed TCF string, saves, raises OnConsentChanged("tcf"); an equal one changes nothing.
  static void SetTcfData(const std::string& tcfString);
  /// The stored TCF string, or "".
  [[nodiscard]] static std::string GetTcfData();
  /// The preference key of a topic ("vy.consent." + topic).
  [[nodiscard]] static std::string ConsentKey(const std::string& consentTopic);
};

}  // namespace VY::Privacy::API
