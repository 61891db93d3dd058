// MenuConsent: the privacy question at the first start. Once the ad SDK has started and
// knows where the player lives, a player in a region where consent must be asked (the
// consent-flow geography is GDPR) who has never answered gets the consent manager's
// two-level dialog; the answer goes to the consent store through the dialog. Keyboard and
// gamepad focus moves to the dialog while it shows and back to the menu after.
// Depends on: framework privacy (consent manager and dialog, vyPrivacy), the ad SDK stand-in.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace VY::Privacy::Behaviours {
class PrivacyConsentManager;
}

class MenuConsent : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(MenuConsent)

  /// The scene's consent manager (its dialog sits below it).
  VY::Privacy::Behaviours::PrivacyConsentManager* consentManager = nullptr;
  /// Selected while the dialog shows (usually its agree toggle).
  engine::GameObject* firstSelected = nullptr;
  /// Real seconds to wait for the ad SDK to start before giving up asking (usually 20).
  float maxWaitSeconds = 20.0f;

  /// Where the question stands.
  enum class State { Waiting, Asking, Answered, NotAsked };
  [[nodiscard]] State state() const { return state_; }

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Decide();
  State state_ = State::Waiting;
  float waited_ = 0;
  engine::WeakRef<engine::GameObject> selectedBefore_;
};
