// The consent store over PlayerPrefs. Every write is saved at once, so a decision survives a
// crash right after the dialog closed.
#include "framework/privacy/vy_privacy.h"

#include <algorithm>
#include <cctype>

#include "framework/core/vy_settings.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/player_prefs.h"

namespace VY::Privacy::API {

namespace {

// What vyPrivacy keeps for one run, held by the engine.
struct vyPrivacyState final : engine::EngineService {
  engine::CallbackList<const std::string&> OnConsentChanged{};
};

vyPrivacyState& vyPrivacyStateOf() { return engine::Engine::Current().Service<vyPrivacyState>(); }

}  // namespace

engine::CallbackList<const std::string&>& vyPrivacy::OnConsentChanged() { return vyPrivacyStateOf().OnConsentChanged; }


std::string vyPrivacy::ConsentKey(const std::string& consentTopic) { return CONSENT_KEY_PREFIX + consentTopic; }

bool vyPrivacy::IsConsentEmpty(const std::string& consentTopic) {
  // A TCF string settles every topic at once.
  if (!GetTcfData().empty()) return false;
  return !engine::PlayerPrefs::HasKey(ConsentKey(consentTopic));
}

bool vyPrivacy::CheckConsent(const std::string& consentTopic) {
  return engine::PlayerPrefs::GetInt(ConsentKey(consentTopic), 0) == 1;
}

void vyPrivacy::SetConsent(const std::string& consentTopic, bool allowed) {
  // The topic "data" would share its key with the TCF string and overwrite it.
  if (ConsentKey(consentTopic) == TCF_DATA_KEY) {
    engine::Log::Error("veyra", "consent topic \"" + consentTopic + "\" is reserved for the TCF string; decision not stored");
    return;
  }
  engine::PlayerPrefs::SetInt(ConsentKey(consentTopic), allowed ? 1 : 0);
  engine::PlayerPrefs::Save();
  OnConsentChanged().Invoke(consentTopic);
}

bool vyPrivacy::IsUserQualifiedForConsent() {
  std::string value = VY::Settings::API::vySettings::GetVariable(QUALIFIED_VARIABLE, "true");
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value != "false";
}

void vyPrivacy::SetTcfData(const std::string& tcfString) {
  if (tcfString == GetTcfData()) return;
  if (!engine::PlayerPrefs::SetString(TCF_DATA_KEY, tcfString)) {
    engine::Log::Error("veyra", "TCF consent string is not UTF-8; not stored");
    return;
  }
  engine::PlayerPrefs::Save();
  OnConsentChanged().Invoke(TOPIC_TCF);
}

std::string vyPrivacy::GetTcfData() { return engine::PlayerPrefs::GetString(TCF_DATA_KEY, ""); }

}  // namespace VY::Privacy::API
