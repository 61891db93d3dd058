#include "framework/input/easy_options.h"

#include "framework/ads/ads.h"
#include "framework/core/vy_api.h"
#include "framework/core/vy_settings.h"
#include "framework/privacy/privacy_consent_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/services/application.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

using VY::Privacy::Behaviours::PrivacyConsentManager;

namespace {

void Show(engine::Button* button, bool shown) {
  if (button && button->gameObject()) button->gameObject()->SetActive(shown);
}

// The first label below `go` (itself included), depth first, inactive ones too.
engine::Text* FirstLabel(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* t = go->GetComponent<engine::Text>()) return t;
  for (size_t i = 0; i < go->ChildCount(); ++i)
    if (engine::Text* t = FirstLabel(go->GetChild(i))) return t;
  return nullptr;
}

}  // namespace

void EasyOptions::Awake() {
  if (privacyURL.empty()) privacyURL = VY::Settings::API::vySettings::GetVariable(VAR_PRIVACY_URL, DEFAULT_PRIVACY_URL);
  if (mailTo.empty()) mailTo = VY::Settings::API::vySettings::GetVariable(VAR_MAIL_TO, DEFAULT_MAIL_TO);
  privacyManager = engine::FindObjectOfType<PrivacyConsentManager>(true);
  if (!privacyManager) {
    engine::Log::Error("veyra", "PrivacyConsentManager must be in the scene for EasyOptions to work");
    return;
  }
  privacyManager->privacyURL = privacyURL;
  Veyra::Ads* ads = Veyra::VyApi::Ads();
  Show(buttonGetMoreGames, ads && ads->HasGetMoreGames());
  Show(buttonPrivacy, privacyManager->IsUserQualifiedForConsent());
  StyleLabel(buttonGetMoreGames);
  StyleLabel(buttonPrivacy);
  StyleLabel(buttonContactUs);
  if (rootOptions) rootOptions->sprite = background;
  ShowPanel(false);
}

void EasyOptions::StyleLabel(engine::Button* button) {
  engine::Text* label = button ? FirstLabel(button->gameObject()) : nullptr;
  if (!label) return;
  // An unset font or size keeps the label's own: a size of 0 would blank it.
  if (!font.empty()) label->font = font;
  if (fontSize > 0) {
    label->fontSize = fontSize;
    label->resizeTextMaxSize = fontSize;
  }
}

bool EasyOptions::IsOpen() const { return rootOptions && rootOptions->gameObject() && rootOptions->gameObject()->activeSelf(); }

void EasyOptions::ShowPanel(bool shown) {
  if (rootOptions && rootOptions->gameObject()) rootOptions->gameObject()->SetActive(shown);
}

void EasyOptions::Update() {
  const bool dialog = privacyManager && privacyManager->IsAlive() && privacyManager->IsShowingUI();
  if (rootMainUI) rootMainUI->SetActive(!IsOpen() && !dialog);
  if (IsOpen() && !dialog && engine::Input::GetKeyDown(engine::KeyCode::Escape)) ClickCloseOptions();
}

void EasyOptions::ClickOptions() { ShowPanel(true); }

void EasyOptions::ClickCloseOptions() { ShowPanel(false); }

void EasyOptions::ClickPrivacy() {
  if (privacyManager && privacyManager->IsAlive()) privacyManager->ShowUI(true);
}

void EasyOptions::ClickGMG() {
  if (Veyra::Ads* ads = Veyra::VyApi::Ads()) ads->ShowGetMoreGames();
}

void EasyOptions::ClickContactUs() { (void)engine::Application::OpenURL(mailTo); }

void EasyOptions::VisitFields(engine::FieldVisitor& v) {
  v.Field("rootMainUI", rootMainUI);
  v.Field("background", background);
  v.Field("font", font);
  v.Field("fontSize", fontSize);
  v.Field("privacyURL", privacyURL);
  v.Field("mailTo", mailTo);
  v.Field("buttonOptions", buttonOptions);
  v.Field("buttonBack", buttonBack);
  v.Field("buttonGetMoreGames", buttonGetMoreGames);
  v.Field("buttonPrivacy", buttonPrivacy);
  v.Field("buttonContactUs", buttonContactUs);
  v.Field("rootOptions", rootOptions);
}

void EasyOptions::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("ClickOptions", &EasyOptions::ClickOptions);
  table.On("ClickCloseOptions", &EasyOptions::ClickCloseOptions);
  table.On("ClickPrivacy", &EasyOptions::ClickPrivacy);
  table.On("ClickGMG", &EasyOptions::ClickGMG);
  table.On("ClickContactUs", &EasyOptions::ClickContactUs);
}
