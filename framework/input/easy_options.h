// EasyOptions: a small options panel over a menu, with buttons for more games, the privacy
// settings (the consent manager's detailed dialog) and contacting support by mail. The menu
// behind it hides while the panel or the consent dialog shows; Back (Escape) closes the
// panel unless the dialog is open. It needs the PrivacyConsentManager in the scene.
// Left empty in the scene, privacyURL and mailTo take the settings variables
// "vy_privacy_url" and "vy_support_mailto" (DEFAULT_PRIVACY_URL, DEFAULT_MAIL_TO without them).
#pragma once
#include <string>

#include "platform/engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace VY::Privacy::Behaviours {
class PrivacyConsentManager;
}

class EasyOptions : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(EasyOptions)

  static constexpr const char* VAR_PRIVACY_URL = "vy_privacy_url";
  static constexpr const char* VAR_MAIL_TO = "vy_support_mailto";
  static constexpr const char* DEFAULT_PRIVACY_URL = "https://veyra.games/runner/privacy";
  static constexpr const char* DEFAULT_MAIL_TO = "mailto:support@veyra.games?subject=Support";

  /// The menu behind the panel (optional).
  engine::GameObject* rootMainUI = nullptr;
  /// Sprite of the panel's background.
  std::string background;
  /// Font and size of the three buttons' labels (usually "" and 0: the labels keep their own).
  std::string font;
  int fontSize = 0;
  /// The privacy-policy page and the support mail link ("" in the scene: the settings' values).
  std::string privacyURL;
  std::string mailTo;
  engine::Button* buttonOptions = nullptr;
  engine::Button* buttonBack = nullptr;
  engine::Button* buttonGetMoreGames = nullptr;
  engine::Button* buttonPrivacy = nullptr;
  engine::Button* buttonContactUs = nullptr;
  /// The panel's background image: its object shown is the panel open.
  engine::Image* rootOptions = nullptr;
  /// The consent manager, found when created.
  VY::Privacy::Behaviours::PrivacyConsentManager* privacyManager = nullptr;

  /// Opens the panel.
  void ClickOptions();
  /// Closes the panel.
  void ClickCloseOptions();
  /// Opens the consent manager's detailed dialog.
  void ClickPrivacy();
  /// Shows the more-games page of the ad orchestrator.
  void ClickGMG();
  /// Opens the support mail link.
  void ClickContactUs();
  /// The panel is open.
  [[nodiscard]] bool IsOpen() const;

  void Awake() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  void ShowPanel(bool shown);
  void StyleLabel(engine::Button* button);
};
