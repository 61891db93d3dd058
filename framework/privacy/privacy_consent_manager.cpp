#include "framework/privacy/privacy_consent_manager.h"

#include "framework/core/vy_api.h"
#include "framework/privacy/privacy_consent_ui_impl.h"
#include "framework/privacy/vy_privacy.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/field.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/sdk/ads/mediation_sdk.h"

namespace VY::Privacy::Behaviours {

using API::vyPrivacy;

namespace {

// What PrivacyConsentManager keeps for one run, held by the engine.
struct PrivacyConsentManagerState final : engine::EngineService {
  bool _cmpNeedsConsent = false;
};

PrivacyConsentManagerState& PrivacyConsentManagerStateOf() { return engine::Engine::Current().Service<PrivacyConsentManagerState>(); }

}  // namespace

bool& PrivacyConsentManager::_cmpNeedsConsent() { return PrivacyConsentManagerStateOf()._cmpNeedsConsent; }



void PrivacyConsentManager::ShowUI(bool /*detailedUI*/) {
  // Set before the SDK call, so a callback that runs at once still leaves the flag false.
  _cmpShowing = true;
  // The callback holds a weak pointer because a shared one would itself keep the flag alive, and
  // expired() would never be true.
  std::weak_ptr<bool> alive = _alive;
  sdk::ads::MediationSdk::ShowCmpForExistingUser([this, alive](const sdk::ads::ErrorInfo* error) {
    if (alive.expired()) return;  // the manager went away while the flow was open
    if (error)
      engine::Log::Warning("veyra", "consent flow ended with error " + std::to_string(error->code) + ": " + error->message);
    _cmpShowing = false;
  });
}

bool PrivacyConsentManager::IsUserQualifiedForConsent() const {
  // No configuration counts as not qualified, so Start then raises OnUserNotQualified.
  const sdk::ads::SdkConfiguration* configuration = sdk::ads::MediationSdk::GetSdkConfiguration();
  return configuration != nullptr &&
         configuration->consentFlowUserGeography == sdk::ads::ConsentFlowUserGeography::Gdpr;
}

bool PrivacyConsentManager::IsConsentGiven(const std::string& topic) const { return vyPrivacy::CheckConsent(topic); }

bool PrivacyConsentManager::IsPartialConsentGiven() const {
  // Optional topics are skipped, so a list without required topics passes even when nothing is
  // granted.
  for (const API::ConsentTopic& topic : consentTopics)
    if (topic.required && !vyPrivacy::CheckConsent(topic.topicId)) return false;
  return true;
}

bool PrivacyConsentManager::IsFullConsentGiven() const {
  size_t given = 0;
  for (const API::ConsentTopic& topic : consentTopics)
    if (vyPrivacy::CheckConsent(topic.topicId)) ++given;
  // With three topics and two granted this is 2 >= 3, false, even if the third is optional.
  return given >= consentTopics.size();
}

void PrivacyConsentManager::ConfirmFullConsent() {
  // Each call saves and notifies separately, so a listener can run while later topics still hold
  // their old decisions.
  for (const API::ConsentTopic& topic : consentTopics) vyPrivacy::SetConsent(topic.topicId, true);
}

void PrivacyConsentManager::Start() {
  // The dialog may sit on a hidden object below the manager.
  _impl = gameObject()->GetComponentInChildren<Internal::PrivacyConsentUIImpl>(true);
  if (_impl) _impl->Init(this);

  if (IsUserQualifiedForConsent())
    OnUserQualified.Invoke();
  else
    OnUserNotQualified.Invoke();

  if (_cmpNeedsConsent()) {
    OnConsentRequired.Invoke();
    if (autoShowIfRequired) ShowUI(false);
  }
}

void PrivacyConsentManager::Update() {
  if (autoHandleEscape && _cmpShowing && _cmpNeedsConsent() && engine::Input::GetKeyDown(engine::KeyCode::Escape))
    Veyra::VyApi::QuitApp();
}

// Expires the weak pointer held by an open flow's callback, which then returns before touching
// this object.
void PrivacyConsentManager::OnDestroy() { _alive.reset(); }

void PrivacyConsentManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("autoShowIfRequired", autoShowIfRequired);
  v.Field("autoHandleEscape", autoHandleEscape);
  v.Field("editorAlwaysQualifies", editorAlwaysQualifies);
  v.Field("consentTopics", consentTopics);
  v.Field("font", font);
  v.Field("fontSize", fontSize);
  v.Field("background", background);
  v.Field("logo", logo);
  v.Field("textQuickConsent", textQuickConsent);
  v.Field("textQuickWithdraw", textQuickWithdraw);
  v.Field("textDetailedContactUs", textDetailedContactUs);
  v.Field("textAgree", textAgree);
  v.Field("textOK", textOK);
  v.Field("privacyURL", privacyURL);
  v.Field("OnUserQualified", OnUserQualified);
  v.Field("OnUserNotQualified", OnUserNotQualified);
  v.Field("OnConsentRequired", OnConsentRequired);
}

void PrivacyConsentManager::DeclareMessages(engine::MessageTable& table) {
  engine::Behaviour::DeclareMessages(table);
  table.On("ShowUI", &PrivacyConsentManager::ShowUI);
  table.On("CloseUI", &PrivacyConsentManager::CloseUI);
  table.On("ConfirmFullConsent", &PrivacyConsentManager::ConfirmFullConsent);
}

}  // namespace VY::Privacy::Behaviours
