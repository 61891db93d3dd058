// PrivacyConsentManager: the scene component that decides whether the user lives where
// consent must be asked (the ad SDK's consent-flow user geography), raises the scene events
// for it at start, and opens the ad SDK's consent flow for an existing user on request.
// The framework's own two-level dialog (PrivacyConsentUIImpl) sits among its descendants.
// `_cmpNeedsConsent()` is never set by this system, so the behaviours it guards (the event
// OnConsentRequired, the automatic flow at start, Back quitting the app) stay dormant.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/privacy/consent_topic.h"
#include "platform/engine/core/component.h"

namespace VY::Privacy::Behaviours {

namespace Internal {
class PrivacyConsentUIImpl;
}

class PrivacyConsentManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(PrivacyConsentManager)

  // Configuration (set in the scene).
  bool autoShowIfRequired = true;       ///< open the consent flow at start when consent is required; usually true
  bool autoHandleEscape = true;         ///< Back quits the app while the flow shows and consent is required; usually true
  bool editorAlwaysQualifies = true;    ///< editor-only testing switch, no behaviour here; usually true
  std::vector<API::ConsentTopic> consentTopics;  ///< topics of the detailed screen, in display order; usually none
  std::string font;                     ///< font of every dialog text; usually "" (the default font)
  int fontSize = 0;                     ///< base font size of the dialog; usually 0
  std::string background;               ///< sprite behind both screens; usually ""
  std::string logo;                     ///< sprite of the quick screen's logo (hidden when ""); usually ""
  std::string textQuickConsent;         ///< upper text of the quick screen
  std::string textQuickWithdraw;        ///< lower text of the quick screen (how to withdraw)
  std::string textDetailedContactUs;    ///< questions/contact text of the detailed screen
  std::string textAgree;                ///< label of the agree toggle
  std::string textOK;                   ///< label of both OK buttons
  std::string privacyURL;               ///< privacy policy page opened by the policy links
  engine::SceneEvent OnUserQualified;     ///< raised at start when the user qualifies for consent
  engine::SceneEvent OnUserNotQualified;  ///< raised at start when the user does not
  engine::SceneEvent OnConsentRequired;   ///< raised at start when consent is required

  // Runtime state.
  Internal::PrivacyConsentUIImpl* _impl = nullptr;  ///< the dialog among the descendants (null until Start)
  bool _cmpShowing = false;                          ///< the ad SDK's consent flow is open
  static bool& _cmpNeedsConsent();                      ///< consent is required [false at process start]

  /// Sets _cmpShowing and opens the ad SDK's consent flow for an existing user; its
  /// completion (with or without an error) clears _cmpShowing. `detailedUI` is not used.
  void ShowUI(bool detailedUI);
  /// Does nothing.
  void CloseUI() {}
  /// _cmpShowing.
  [[nodiscard]] bool IsShowingUI() const { return _cmpShowing; }
  /// _cmpNeedsConsent().
  [[nodiscard]] bool IsConsentRequired() const { return _cmpNeedsConsent(); }
  /// True when the ad SDK's configuration is available and its consent-flow user geography is GDPR.
  [[nodiscard]] bool IsUserQualifiedForConsent() const;
  /// Always true.
  [[nodiscard]] static bool IsCmp() { return true; }
  /// vyPrivacy::CheckConsent(topic).
  [[nodiscard]] bool IsConsentGiven(const std::string& topic) const;
  /// False when some required topic has no consent; otherwise true.
  [[nodiscard]] bool IsPartialConsentGiven() const;
  /// True when every configured topic has consent (true with no topics).
  [[nodiscard]] bool IsFullConsentGiven() const;
  /// vyPrivacy::SetConsent(topicId, true) for every topic, in order.
  void ConfirmFullConsent();


  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& visitor) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  // Shared with the flow's completion callback, which may outlive this component.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace VY::Privacy::Behaviours
