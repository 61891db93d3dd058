#include "framework/privacy/privacy_consent_ui_impl.h"

#include "framework/privacy/privacy_consent_manager.h"
#include "framework/privacy/vy_privacy.h"
#include "platform/engine/core/field.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/services/application.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

namespace VY::Privacy::Behaviours::Internal {

using API::vyPrivacy;

namespace {

// Missing scene references are skipped in these helpers, so a dialog with only some parts wired
// still works with the rest.
void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetShown(engine::Graphic* graphic, bool shown) {
  if (graphic) graphic->set_enabled(shown);
}

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text = value;
}

// Depth first, hidden objects included: slots are laid out before they are shown.
engine::GameObject* FindDescendant(engine::GameObject* root, const std::string& name) {
  // The root's own name is not tested. A child's whole subtree is searched before its next
  // sibling, so a deep match under the first child wins over the second child itself.
  if (!root) return nullptr;
  for (engine::GameObject* child : root->children()) {
    if (child->name == name) return child;
    if (engine::GameObject* found = FindDescendant(child, name)) return found;
  }
  return nullptr;
}

template <class T>
T* FindPart(engine::GameObject* root, const std::string& name) {
  // Only the first object with the name is considered; if it lacks a T the result is null, even
  // when a later namesake has one.
  engine::GameObject* object = FindDescendant(root, name);
  return object ? object->GetComponent<T>() : nullptr;
}

// The image a button shows: its target graphic, else the image on its object.
engine::Image* FaceOf(engine::Button* button) {
  if (!button) return nullptr;
  // The cast gives null both for an unset target graphic and for one that is not an Image, so
  // either case falls through to the button's own object.
  if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic)) return image;
  return button->GetComponent<engine::Image>();
}

}  // namespace

engine::Image* PrivacyConsentUIImpl::AgreeImage() const { return FaceOf(butAgree); }

engine::Image* PrivacyConsentUIImpl::OKImage() const { return FaceOf(butOK); }

void PrivacyConsentUIImpl::Init(PrivacyConsentManager* pm) {
  CloseUI();
  // Set before the Style calls below, which do nothing without a manager.
  _pm = pm;
  // Taken before Update recolours the button, so the scene's own colour becomes the highlight for
  // the quick buttons and the topic toggles.
  if (engine::Image* agree = AgreeImage()) colorFocus = agree->color;
  if (butOK) butOK->set_interactable(agreed);
  SetShown(imgAccept, agreed);

  Style(txtQuickTop, TextStyle::Normal);
  Style(txtQuickBottom, TextStyle::Normal);
  Style(txtDetailedQuestions, TextStyle::Normal);
  Style(txtQuickAgree, TextStyle::Larger);
  Style(txtQuickOK, TextStyle::Larger);
  Style(txtDetailedOK, TextStyle::Larger);
  Style(txtQuickPrivacy, TextStyle::Smaller);
  Style(txtDetailedPrivacy, TextStyle::Smaller);

  // Sized by slots, not topics, and assign also clears toggles left from an earlier Init.
  agreedTopics.assign(rootTopics.size(), false);
}

void PrivacyConsentUIImpl::Style(engine::Text* text, TextStyle style) const {
  if (!text || !_pm) return;
  const int base = _pm->fontSize;
  int size = base;
  // Integer division rounds the step down: a base of 20 gives 20 + 6 = 26 for Larger and 20 - 5 =
  // 15 for Smaller. A base of 0 gives 0 for every style.
  if (style == TextStyle::Larger) size = base + base / 3;
  if (style == TextStyle::Smaller) size = base - base / 4;
  text->fontSize = size;
  text->resizeTextMaxSize = size;
  text->font = _pm->font;
}

void PrivacyConsentUIImpl::ActivateQuickUI() {
  // Each opening starts un-agreed, so a tick left from an earlier showing can't enable OK.
  agreed = false;
  if (_pm) {
    if (imgQuickBackground) imgQuickBackground->sprite = _pm->background;
    if (imgQuickLogo) imgQuickLogo->sprite = _pm->logo;
    SetShown(imgQuickLogo, !_pm->logo.empty());
    SetText(txtQuickTop, _pm->textQuickConsent);
    SetText(txtQuickBottom, _pm->textQuickWithdraw);
    SetText(txtQuickAgree, _pm->textAgree);
    SetText(txtQuickOK, _pm->textOK);
  }
  SetShown(rootQuick, true);
}

void PrivacyConsentUIImpl::ActivateDetailedUI() {
  if (!_pm) {
    engine::Log::Error("veyra", "consent dialog has no consent manager; detailed screen not shown");
    return;
  }
  if (imgDetailedBackground) imgDetailedBackground->sprite = _pm->background;
  const std::vector<API::ConsentTopic>& topics = _pm->consentTopics;
  if (topics.size() > rootTopics.size())
    engine::Log::Error("veyra", "consent dialog has " + std::to_string(rootTopics.size()) + " topic slots for " +
                                    std::to_string(topics.size()) + " topics; the topics without a slot are left as stored");
  // Keeps the toggle list as long as the slot list, which the loop below and RefreshSlot rely on
  // when they index it.
  agreedTopics.resize(rootTopics.size(), false);
  for (size_t i = 0; i < rootTopics.size(); ++i) {
    engine::GameObject* slot = rootTopics[i];
    if (!slot) continue;
    // With two topics and three slots, slots 0 and 1 are filled and slot 2 is hidden.
    if (i < topics.size()) {
      // Renaming the slot lets RefreshSlot's error message name the topic. Its parts are found by
      // their own names, so they are unaffected.
      slot->name = topics[i].topicId;
      // Reloaded from the store on each opening, so flips abandoned by closing the screen are
      // dropped. This must precede RefreshSlot, which draws from the toggle.
      agreedTopics[i] = vyPrivacy::CheckConsent(topics[i].topicId);
      SetShown(slot, true);
      RefreshSlot(i);
    } else {
      SetShown(slot, false);
    }
  }
  SetShown(rootDetail, true);
}

void PrivacyConsentUIImpl::RefreshSlot(size_t i) {
  if (!_pm || i >= rootTopics.size() || i >= _pm->consentTopics.size() || !rootTopics[i]) return;
  const API::ConsentTopic& topic = _pm->consentTopics[i];
  const bool decided = agreedTopics[i];
  // The parts are searched below the first child only, so another child placed ahead of it in the
  // slot would hide them from the search.
  engine::GameObject* parts = rootTopics[i]->GetChild(0);
  if (!parts) {
    engine::Log::Error("veyra", "consent topic slot \"" + rootTopics[i]->name + "\" has no child with its parts");
    return;
  }
  if (auto* text = FindPart<engine::Text>(parts, SLOT_TEXT)) {
    text->text = topic.description;
    Style(text, TextStyle::Normal);
  }
  // Only the check mark image is switched; the toggle's face stays visible and shows its state by
  // colour: highlight when granted, red when a required topic is not, grey when an optional one is
  // not.
  SetShown(FindPart<engine::Image>(parts, SLOT_IMG_AGREE), decided);
  SetText(txtDetailedOK, _pm->textOK);
  SetText(txtDetailedQuestions, _pm->textDetailedContactUs);
  if (auto* face = FindPart<engine::Image>(parts, SLOT_BUTTON_AGREE))
    face->color = decided ? colorFocus : (topic.required ? engine::Color::red() : engine::Color::gray());
}

void PrivacyConsentUIImpl::CloseUI() {
  SetShown(rootQuick, false);
  SetShown(rootDetail, false);
}

bool PrivacyConsentUIImpl::IsActive() const {
  return (rootQuick && rootQuick->activeSelf()) || (rootDetail && rootDetail->activeSelf());
}

void PrivacyConsentUIImpl::ClickQuickAgree() { agreed = !agreed; }

void PrivacyConsentUIImpl::ClickQuickOK() {
  // The OK button only takes clicks while agreed; a call from elsewhere must not grant
  // consent the user never gave either.
  if (!agreed) return;
  // Grants all configured topics, including any that have no slot on the detailed screen.
  if (_pm) _pm->ConfirmFullConsent();
  engine::Log::Info("veyra", "================================= CONFIRM PRIVACY (QUICK)");
  CloseUI();
}

void PrivacyConsentUIImpl::ClickPolicy() {
  if (_pm) engine::Application::OpenURL(_pm->privacyURL);
}

void PrivacyConsentUIImpl::ClickConsentTopic(int topic) {
  // The index must fit both lists: with three slots and two topics, index 2 has a toggle but no
  // topic and is ignored.
  if (!_pm || topic < 0 || static_cast<size_t>(topic) >= agreedTopics.size() ||
      static_cast<size_t>(topic) >= _pm->consentTopics.size())
    return;
  const size_t i = static_cast<size_t>(topic);
  agreedTopics[i] = !agreedTopics[i];
  RefreshSlot(i);
}

// Both values are passed on, so a toggle the user left off is stored as 0, a recorded refusal, and
// not left undecided. With three topics and two slots, only topics 0 and 1 are written.
void PrivacyConsentUIImpl::ApplyDetailedToggles() {
  engine::Log::Info("veyra", "================================= CONFIRM PRIVACY");
  if (!_pm) return;
  const std::vector<API::ConsentTopic>& topics = _pm->consentTopics;
  // A topic without a slot was never shown, so the user made no choice to store.
  for (size_t i = 0; i < topics.size() && i < agreedTopics.size(); ++i)
    vyPrivacy::SetConsent(topics[i].topicId, agreedTopics[i]);
}

void PrivacyConsentUIImpl::ClickConfirm() {
  ApplyDetailedToggles();
  CloseUI();
  if (PrivacyConsentManager::_cmpNeedsConsent()) ActivateQuickUI();
}

void PrivacyConsentUIImpl::Update() {
  // Read from agreed every frame, so ClickQuickAgree only has to flip the flag.
  if (butOK) butOK->set_interactable(agreed);
  SetShown(imgAccept, agreed);
  engine::Image* agree = AgreeImage();
  engine::Image* ok = OKImage();
  if (agree) agree->color = agreed ? engine::Color::gray() : colorFocus;
  if (ok) ok->color = agreed ? colorFocus : engine::Color::gray();
}

// Only scene references are visited; the toggles, the highlight colour and the manager are runtime
// state that Init and the handlers fill in.
void PrivacyConsentUIImpl::VisitFields(engine::FieldVisitor& v) {
  v.Field("rootQuick", rootQuick);
  v.Field("imgQuickBackground", imgQuickBackground);
  v.Field("imgQuickLogo", imgQuickLogo);
  v.Field("txtQuickTop", txtQuickTop);
  v.Field("txtQuickBottom", txtQuickBottom);
  v.Field("txtQuickAgree", txtQuickAgree);
  v.Field("txtQuickOK", txtQuickOK);
  v.Field("txtQuickPrivacy", txtQuickPrivacy);
  v.Field("butAgree", butAgree);
  v.Field("butOK", butOK);
  v.Field("imgAccept", imgAccept);
  v.Field("rootDetail", rootDetail);
  v.Field("imgDetailedBackground", imgDetailedBackground);
  v.Field("rootTopics", rootTopics);
  v.Field("txtDetailedOK", txtDetailedOK);
  v.Field("txtDetailedQuestions", txtDetailedQuestions);
  v.Field("txtDetailedPrivacy", txtDetailedPrivacy);
}

void PrivacyConsentUIImpl::DeclareMessages(engine::MessageTable& table) {
  // The base class's messages are registered first, then the names by which scene events reach
  // these handlers. Renaming a string here breaks the buttons wired to it, while renaming a method
  // does not.
  engine::Behaviour::DeclareMessages(table);
  table.On("ActivateQuickUI", &PrivacyConsentUIImpl::ActivateQuickUI);
  table.On("ActivateDetailedUI", &PrivacyConsentUIImpl::ActivateDetailedUI);
  table.On("CloseUI", &PrivacyConsentUIImpl::CloseUI);
  table.On("ClickQuickAgree", &PrivacyConsentUIImpl::ClickQuickAgree);
  table.On("ClickQuickOK", &PrivacyConsentUIImpl::ClickQuickOK);
  table.On("ClickPolicy", &PrivacyConsentUIImpl::ClickPolicy);
  table.On("ClickConsentTopic", &PrivacyConsentUIImpl::ClickConsentTopic);
  table.On("ClickConfirm", &PrivacyConsentUIImpl::ClickConfirm);
}

}  // namespace VY::Privacy::Behaviours::Internal
