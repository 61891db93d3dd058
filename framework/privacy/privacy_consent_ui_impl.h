// PrivacyConsentUIImpl: the framework's own two-level consent dialog under a consent
// manager. The quick screen has one agree toggle and an OK button that grants every
// configured topic; the detailed screen has one toggle per topic and a Confirm button that
// stores each toggle. Nothing is stored until OK or Confirm is pressed; closing stores
// nothing. Built from the engine's UI model (texts, images, buttons) wired in the scene; the
// Click... handlers are what the buttons' scene events call, by name.
//
// Each topic slot's first child holds three named descendants: "@@text@@" (Text),
// "@@img-agree@@" (Image: the check mark) and "@@buttonagree@@" (Image: the toggle's face).
#pragma once
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace VY::Privacy::Behaviours {
class PrivacyConsentManager;
}

namespace VY::Privacy::Behaviours::Internal {

class PrivacyConsentUIImpl : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(PrivacyConsentUIImpl)

  /// Names of a topic slot's parts, below the slot's first child.
  static constexpr const char* SLOT_TEXT = "@@text@@";
  static constexpr const char* SLOT_IMG_AGREE = "@@img-agree@@";
  static constexpr const char* SLOT_BUTTON_AGREE = "@@buttonagree@@";

  // Scene references (usually none).
  engine::GameObject* rootQuick = nullptr;          ///< root of the quick screen
  engine::Image* imgQuickBackground = nullptr;      ///< background of the quick screen
  engine::Image* imgQuickLogo = nullptr;            ///< logo of the quick screen
  engine::Text* txtQuickTop = nullptr;              ///< upper text of the quick screen
  engine::Text* txtQuickBottom = nullptr;           ///< lower text of the quick screen
  engine::Text* txtQuickAgree = nullptr;            ///< label of the agree toggle
  engine::Text* txtQuickOK = nullptr;               ///< label of the quick OK button
  engine::Text* txtQuickPrivacy = nullptr;          ///< policy link of the quick screen
  engine::Button* butAgree = nullptr;               ///< the agree toggle button
  engine::Button* butOK = nullptr;                  ///< the quick OK button
  engine::Image* imgAccept = nullptr;               ///< check mark shown while agreed
  engine::GameObject* rootDetail = nullptr;         ///< root of the detailed screen
  engine::Image* imgDetailedBackground = nullptr;   ///< background of the detailed screen
  std::vector<engine::GameObject*> rootTopics;      ///< topic slots of the detailed screen, one object each
  engine::Text* txtDetailedOK = nullptr;            ///< label of the Confirm button
  engine::Text* txtDetailedQuestions = nullptr;     ///< questions/contact text of the detailed screen
  engine::Text* txtDetailedPrivacy = nullptr;       ///< policy link of the detailed screen

  // State.
  bool agreed = false;                              ///< the quick agree toggle; usually false
  std::vector<bool> agreedTopics;                   ///< the detailed toggles, one per slot
  engine::Color colorFocus = engine::Color::white();  ///< the agree button's colour at Init: the highlight colour
  PrivacyConsentManager* _pm = nullptr;             ///< the manager (set by Init)

  /// Hides both screens, remembers the manager, styles the texts, clears the toggles.
  void Init(PrivacyConsentManager* pm);
  /// Shows the quick screen, un-agreed, with the manager's sprites and texts.
  void ActivateQuickUI();
  /// Shows the detailed screen with one slot per topic, toggles from the stored decisions.
  void ActivateDetailedUI();
  /// Hides both screens (stores nothing).
  void CloseUI();
  /// True while either screen shows.
  [[nodiscard]] bool IsActive() const;

  /// Flips the quick agree toggle.
  void ClickQuickAgree();
  /// Grants every topic through the manager, logs the quick confirmation, closes the dialog.
  void ClickQuickOK();
  /// Opens the manager's privacyURL with the platform's URL opener.
  void ClickPolicy();
  /// Flips the toggle of topic slot `topic` and refreshes that slot.
  void ClickConsentTopic(int topic);
  /// Stores every detailed toggle, closes the dialog, reopens the quick screen when consent is required.
  void ClickConfirm();

  /// Every frame: OK interactable and check mark shown exactly while agreed; the agree and OK
  /// buttons take colorFocus and grey in turn.
  void Update() override;
  void VisitFields(engine::FieldVisitor& visitor) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  enum class TextStyle { Normal, Larger, Smaller };
  void Style(engine::Text* text, TextStyle style) const;
  void RefreshSlot(size_t slot);
  void ApplyDetailedToggles();
  [[nodiscard]] engine::Image* AgreeImage() const;
  [[nodiscard]] engine::Image* OKImage() const;
};

}  // namespace VY::Privacy::Behaviours::Internal
