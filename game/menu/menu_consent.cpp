/*
 * Asks for privacy consent at most once per component, as a small state machine polled each frame.
 * While Waiting, Decide holds until the ad SDK has a configuration or the wait runs out, then
 * moves to Asking or NotAsked. Asking ends as Answered when the dialog closes, and keyboard focus
 * returns to the object selected before. NotAsked and Answered are final.
 */
#include "game/menu/menu_consent.h"

#include "framework/privacy/privacy_consent_manager.h"
#include "framework/privacy/privacy_consent_ui_impl.h"
#include "framework/privacy/vy_privacy.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/event_system.h"
#include "platform/sdk/ads/mediation_sdk.h"

using VY::Privacy::API::vyPrivacy;

namespace {
constexpr const char* TAG = "game";
}

void MenuConsent::Update() {
  if (state_ == State::Waiting) {
    Decide();
    return;
  }
  if (state_ != State::Asking) return;
  auto* dialog = consentManager ? consentManager->_impl : nullptr;
  // The dialog sends no result here; its closing counts as the answer, and the choice is read back
  // from the stored consent. A dialog that has vanished also counts as closed, so the state cannot
  // hang.
  if (dialog && dialog->IsActive()) return;
  state_ = State::Answered;
  engine::Log::Info(TAG, std::string("consent answered: basic ") +
                             (vyPrivacy::CheckConsent(vyPrivacy::TOPIC_BASIC) ? "granted" : "refused"));
  engine::EventSystem* es = engine::EventSystem::current();
  if (es) es->SetSelectedGameObject(selectedBefore_.Get());
}

void MenuConsent::Decide() {
  if (!consentManager) {
    state_ = State::NotAsked;
    return;
  }
  if (!sdk::ads::MediationSdk::GetSdkConfiguration()) {
    // The geography comes with the SDK's start; without a start there is nothing to go on.
    waited_ += engine::Time::unscaledDeltaTime();
    // Unscaled time keeps a paused or slowed game from stretching the limit.
    if (waited_ >= maxWaitSeconds) {
      engine::Log::Info(TAG, "consent not asked: the ad SDK did not start");
      state_ = State::NotAsked;
    }
    return;
  }
  auto* dialog = consentManager->_impl;
  // A stored answer of either kind, granted or refused, makes the topic non-empty, so the player
  // is not asked again.
  if (!consentManager->IsUserQualifiedForConsent() || !vyPrivacy::IsConsentEmpty(vyPrivacy::TOPIC_BASIC) || !dialog) {
    if (consentManager->IsUserQualifiedForConsent() && !dialog)
      engine::Log::Warning(TAG, "consent manager has no dialog: consent not asked");
    state_ = State::NotAsked;
    return;
  }
  state_ = State::Asking;
  engine::Log::Info(TAG, "consent asked: first start in a region that requires it");
  dialog->ActivateQuickUI();
  if (engine::EventSystem* es = engine::EventSystem::current()) {
    selectedBefore_ = es->currentSelectedGameObject();
    if (firstSelected) es->SetSelectedGameObject(firstSelected);
  }
}

void MenuConsent::VisitFields(engine::FieldVisitor& v) {
  v.Field("consentManager", consentManager);
  v.Field("firstSelected", firstSelected);
  v.Field("maxWaitSeconds", maxWaitSeconds);
}
