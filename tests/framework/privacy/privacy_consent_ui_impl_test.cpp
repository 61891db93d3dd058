// The framework's two-level consent dialog, built from the engine's UI model and clicked
// through its buttons (whose scene events call the dialog's handlers by name): the quick
// screen grants everything only once agreed; the detailed screen stores each toggle on
// Confirm; nothing is stored before that or on closing.
#include "framework/privacy/privacy_consent_ui_impl.h"

#include "framework/privacy/privacy_consent_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "tests/framework/privacy/privacy_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Text;
using VY::Privacy::API::vyPrivacy;
using VY::Privacy::Behaviours::PrivacyConsentManager;
using VY::Privacy::Behaviours::Internal::PrivacyConsentUIImpl;

// Agree is the one button built with this face, and the dialog is expected to end up with the same
// colour as its colorFocus. The tests then recognise a highlighted button by it.
const Color FOCUS{0.2f, 0.6f, 1.0f, 1.0f};

class PrivacyDialogTest : public PrivacyTest {
 protected:
  void SetUp() override {
    PrivacyTest::SetUp();
    GameObject* privacy = GameObject::Create("Privacy");
    pm = privacy->AddComponent<PrivacyConsentManager>();
    pm->fontSize = 24;
    pm->font = "DejaVuSans";
    pm->background = "ui/privacy-bg.png";
    pm->logo = "ui/logo.png";
    pm->textQuickConsent = "We use data to run the game.";
    pm->textQuickWithdraw = "Change this in the options.";
    pm->textDetailedContactUs = "Questions? Write to us.";
    pm->textAgree = "I agree";
    pm->textOK = "OK";
    pm->privacyURL = "https://example.com/privacy";
    pm->consentTopics = {Topic("basic", true, "Needed to run the game"), Topic("personalads", false, "Ads chosen for you")};

    // The dialog is placed under the manager's object because the manager looks for it among its
    // descendants at start. It must also exist before the first MakeButton call, which uses the
    // dialog's object as the click target.
    GameObject* dialogObject = GameObject::Create("Dialog", privacy);
    dialog = dialogObject->AddComponent<PrivacyConsentUIImpl>();

    GameObject* quick = GameObject::Create("Quick", dialogObject);
    dialog->rootQuick = quick;
    dialog->imgQuickBackground = GameObject::Create("Background", quick)->AddComponent<Image>();
    dialog->imgQuickLogo = GameObject::Create("Logo", quick)->AddComponent<Image>();
    dialog->txtQuickTop = MakeText("Top", quick);
    dialog->txtQuickBottom = MakeText("Bottom", quick);
    dialog->txtQuickPrivacy = MakeText("Policy", quick);
    // The handler is given by name, so a misspelt one still compiles and shows up just as a click
    // without effect.
    dialog->butAgree = MakeButton("Agree", quick, "ClickQuickAgree", FOCUS);
    dialog->txtQuickAgree = MakeText("Label", dialog->butAgree->gameObject());
    dialog->imgAccept = GameObject::Create("Check", dialog->butAgree->gameObject())->AddComponent<Image>();
    dialog->butOK = MakeButton("OK", quick, "ClickQuickOK", Color::white());
    dialog->txtQuickOK = MakeText("Label", dialog->butOK->gameObject());

    GameObject* detail = GameObject::Create("Detail", dialogObject);
    dialog->rootDetail = detail;
    dialog->imgDetailedBackground = GameObject::Create("Background", detail)->AddComponent<Image>();
    // One slot more than there are topics, so the tests can see a spare slot being hidden; adding
    // two topics later gives the opposite case, one topic too many.
    for (int i = 0; i < 3; ++i) {
      GameObject* slot = GameObject::Create("Slot " + std::to_string(i), detail);
      // The parts hang under a row and not directly under the slot, and SlotPart relies on that
      // level. Their names come from the dialog's SLOT_ constants, by which they are found again.
      GameObject* row = GameObject::Create("Row", slot);
      MakeText(PrivacyConsentUIImpl::SLOT_TEXT, row);
      GameObject::Create(PrivacyConsentUIImpl::SLOT_IMG_AGREE, row)->AddComponent<Image>();
      // The index i travels with the click and tells ClickConsentTopic which slot was pressed. It
      // is also the button's position in slotButtons.
      slotButtons.push_back(MakeButton(PrivacyConsentUIImpl::SLOT_BUTTON_AGREE, row, "ClickConsentTopic", Color::white(), i));
      dialog->rootTopics.push_back(slot);
    }
    confirm = MakeButton("Confirm", detail, "ClickConfirm", Color::white());
    dialog->txtDetailedOK = MakeText("Label", confirm->gameObject());
    dialog->txtDetailedQuestions = MakeText("Questions", detail);
    dialog->txtDetailedPrivacy = MakeText("Policy", detail);

    // All fields and children have to be in place before this step, since the dialog's
    // initialisation works on them.
    engine->Step();  // the manager starts and initialises the dialog
  }

  Text* MakeText(const std::string& name, GameObject* parent) { return GameObject::Create(name, parent)->AddComponent<Text>(); }

  // A button with an image face whose click calls `method` on the dialog's object.
  Button* MakeButton(const std::string& name, GameObject* parent, const std::string& method, Color face, int arg = -1) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<Image>()->color = face;
    auto* button = go->AddComponent<Button>();
    // No fade, so a colour change is not spread over several frames while the tests compare
    // colours.
    button->colors.fadeDuration = 0;
    // -1 stands for "no argument". The test is for >= 0 because slot 0 is a real argument.
    if (arg >= 0)
      button->onClick.persistent.AddCall(dialog->gameObject(), method, arg);
    else
      button->onClick.persistent.AddCall(dialog->gameObject(), method);
    return button;
  }

  // Looks among the children of the slot's first child, the row. It goes by slot index because the
  // slot objects are renamed after their topics once the detailed screen opens. An unknown name
  // gives nullptr, which the three accessors below do not expect.
  [[nodiscard]] GameObject* SlotPart(int slot, const char* name) const {
    for (GameObject* part : dialog->rootTopics[static_cast<size_t>(slot)]->GetChild(0)->children())
      if (part->name == name) return part;
    return nullptr;
  }
  // The face is the image on the button's own object; the check mark is a separate image beside it
  // in the row, so colour and tick are tested apart.
  [[nodiscard]] Image* SlotFace(int slot) const { return SlotPart(slot, PrivacyConsentUIImpl::SLOT_BUTTON_AGREE)->GetComponent<Image>(); }
  [[nodiscard]] Image* SlotCheck(int slot) const { return SlotPart(slot, PrivacyConsentUIImpl::SLOT_IMG_AGREE)->GetComponent<Image>(); }
  [[nodiscard]] Text* SlotText(int slot) const { return SlotPart(slot, PrivacyConsentUIImpl::SLOT_TEXT)->GetComponent<Text>(); }

  veyra_test::SceneRef<PrivacyConsentManager> pm{"pm"};
  veyra_test::SceneRef<PrivacyConsentUIImpl> dialog{"dialog"};
  std::vector<veyra_test::SceneRef<Button>> slotButtons;
  veyra_test::SceneRef<Button> confirm{"confirm"};
};

// Runs straight after the fixture's single Step, so it describes the dialog before any screen has
// been opened. Body texts keep the base size, button labels are larger and the policy links
// smaller.
TEST_F(PrivacyDialogTest, InitHidesBothScreensAndStylesTheTextsFromTheBaseSize) {
  EXPECT_EQ(pm->_impl, dialog);
  EXPECT_FALSE(dialog->IsActive());
  EXPECT_FALSE(dialog->rootQuick->activeSelf());
  EXPECT_FALSE(dialog->rootDetail->activeSelf());
  EXPECT_EQ(dialog->colorFocus, FOCUS);
  EXPECT_FALSE(dialog->butOK->interactable());
  EXPECT_FALSE(dialog->imgAccept->enabled());
  // Sized by the three slots and not by the two topics, so the spare slot has an entry as well.
  EXPECT_EQ(dialog->agreedTopics, std::vector<bool>(3, false));
  struct Case {
    const char* name;
    Text* text;
    int size;  // 24 normal, 24 + 24/3 larger, 24 - 24/4 smaller
  };
  const std::vector<Case> cases = {
      {"txtQuickTop", dialog->txtQuickTop, 24},          {"txtQuickBottom", dialog->txtQuickBottom, 24},
      {"txtDetailedQuestions", dialog->txtDetailedQuestions, 24}, {"txtQuickAgree", dialog->txtQuickAgree, 32},
      {"txtQuickOK", dialog->txtQuickOK, 32},            {"txtDetailedOK", dialog->txtDetailedOK, 32},
      {"txtQuickPrivacy", dialog->txtQuickPrivacy, 18},  {"txtDetailedPrivacy", dialog->txtDetailedPrivacy, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text->fontSize, c.size);
    // The upper limit for resizing follows the font size, so a text cannot be given a new size by
    // changing one of the two.
    EXPECT_EQ(c.text->resizeTextMaxSize, c.size);
    EXPECT_EQ(c.text->font, "DejaVuSans");
  }
}

TEST_F(PrivacyDialogTest, QuickOkGrantsEveryTopicOnlyAfterTheAgreeToggle) {
  dialog->ActivateQuickUI();
  EXPECT_TRUE(dialog->IsActive());
  EXPECT_EQ(dialog->txtQuickTop->text, pm->textQuickConsent);
  EXPECT_EQ(dialog->txtQuickBottom->text, pm->textQuickWithdraw);
  EXPECT_EQ(dialog->txtQuickAgree->text, "I agree");
  EXPECT_EQ(dialog->txtQuickOK->text, "OK");
  EXPECT_EQ(dialog->imgQuickBackground->sprite, "ui/privacy-bg.png");
  EXPECT_EQ(dialog->imgQuickLogo->sprite, "ui/logo.png");
  EXPECT_TRUE(dialog->imgQuickLogo->enabled());
  // The OK button's state and the button colours are checked after a frame has run, whereas
  // `agreed` changes within the click itself. A test that skips the Step may see the state from
  // before.
  engine->Step();

  // Not agreed: the OK button takes no click, and its handler grants nothing either.
  dialog->butOK->Press();
  dialog->ClickQuickOK();
  EXPECT_TRUE(vyPrivacy::IsConsentEmpty("basic"));
  EXPECT_TRUE(dialog->IsActive());
  // The highlight marks the button to press next: Agree at first, then OK once the user has
  // agreed, with the other one grey.
  EXPECT_EQ(dialog->butAgree->GetComponent<Image>()->color, FOCUS);
  EXPECT_EQ(dialog->butOK->GetComponent<Image>()->color, Color::gray());

  dialog->butAgree->Press();
  EXPECT_TRUE(dialog->agreed);
  engine->Step();
  EXPECT_TRUE(dialog->butOK->interactable());
  EXPECT_TRUE(dialog->imgAccept->enabled());
  EXPECT_EQ(dialog->butAgree->GetComponent<Image>()->color, Color::gray());
  EXPECT_EQ(dialog->butOK->GetComponent<Image>()->color, FOCUS);

  dialog->butOK->Press();
  EXPECT_TRUE(vyPrivacy::CheckConsent("basic"));
  EXPECT_TRUE(vyPrivacy::CheckConsent("personalads"));
  // One report per topic in configured order, which also shows that the earlier ClickQuickOK left
  // no trace.
  EXPECT_EQ(changes, (std::vector<std::string>{"basic", "personalads"}));
  EXPECT_TRUE(engine::Log::CapturedContains("================================= CONFIRM PRIVACY (QUICK)"));
  EXPECT_FALSE(dialog->IsActive());
}

// Two presses cancel each other out. The third leaves the dialog agreed when it is closed, so the
// false after reopening can come just from a reset on activation.
TEST_F(PrivacyDialogTest, TheQuickScreenStartsUnagreedEachTimeAndHidesAMissingLogo) {
  dialog->ActivateQuickUI();
  dialog->butAgree->Press();
  dialog->butAgree->Press();
  EXPECT_FALSE(dialog->agreed);
  dialog->butAgree->Press();
  dialog->CloseUI();
  // Changed between closing and reopening: the logo has to be read from the manager on each
  // activation, and an empty name switches the image off instead of keeping the old sprite.
  pm->logo.clear();
  dialog->ActivateQuickUI();
  EXPECT_FALSE(dialog->agreed);
  EXPECT_FALSE(dialog->imgQuickLogo->enabled());
  engine->Step();
  EXPECT_FALSE(dialog->butOK->interactable());
  EXPECT_TRUE(changes.empty());
}

TEST_F(PrivacyDialogTest, DetailedScreenStartsFromTheStoreAndConfirmStoresEachToggle) {
  vyPrivacy::SetConsent("basic", true);
  // The grant above is preparation, so its report is dropped before the dialog's own reports are
  // collected.
  changes.clear();
  dialog->ActivateDetailedUI();
  EXPECT_TRUE(dialog->rootDetail->activeSelf());
  EXPECT_EQ(dialog->imgDetailedBackground->sprite, "ui/privacy-bg.png");
  // Each used slot takes its topic's id as its object name.
  EXPECT_EQ(dialog->rootTopics[0]->name, "basic");
  EXPECT_EQ(dialog->rootTopics[1]->name, "personalads");
  EXPECT_FALSE(dialog->rootTopics[2]->activeSelf()) << "three slots, two topics: the third is hidden";
  // The first entry comes from the stored grant, the second from a topic without a decision, and
  // the third belongs to the hidden slot and stays false.
  EXPECT_EQ(dialog->agreedTopics, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(SlotText(0)->text, "Needed to run the game");
  EXPECT_EQ(SlotText(1)->text, "Ads chosen for you");
  EXPECT_EQ(SlotText(0)->fontSize, 24);
  EXPECT_EQ(dialog->txtDetailedOK->text, "OK");
  EXPECT_EQ(dialog->txtDetailedQuestions->text, "Questions? Write to us.");
  EXPECT_TRUE(SlotCheck(0)->enabled());
  EXPECT_FALSE(SlotCheck(1)->enabled());
  EXPECT_EQ(SlotFace(0)->color, FOCUS);
  EXPECT_EQ(SlotFace(1)->color, Color::gray()) << "an optional topic switched off is grey";

  // The results of these presses are checked without a Step, so the handler has to redraw the slot
  // within the click, unlike the quick screen's buttons, which are checked after a frame.
  slotButtons[0]->Press();  // the required topic off
  slotButtons[1]->Press();  // the optional one on
  EXPECT_EQ(SlotFace(0)->color, Color::red()) << "a required topic switched off is red";
  EXPECT_FALSE(SlotCheck(0)->enabled());
  EXPECT_EQ(SlotFace(1)->color, FOCUS);
  EXPECT_TRUE(SlotCheck(1)->enabled());
  EXPECT_TRUE(vyPrivacy::CheckConsent("basic")) << "nothing is stored before Confirm";
  EXPECT_TRUE(vyPrivacy::IsConsentEmpty("personalads"));

  confirm->Press();
  EXPECT_TRUE(engine::Log::CapturedContains("================================= CONFIRM PRIVACY"));
  // The default of -1 separates a stored refusal (0) from a topic that was never written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("vy.consent.basic", -1), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("vy.consent.personalads", -1), 1);
  EXPECT_EQ(changes, (std::vector<std::string>{"basic", "personalads"}));
  EXPECT_FALSE(dialog->IsActive());
  EXPECT_FALSE(dialog->rootQuick->activeSelf()) << "consent is not required: the quick screen stays closed";
}

// Both screens are left with choices made but not confirmed, because each keeps its own pending
// state: the toggles on one, the agreement on the other.
TEST_F(PrivacyDialogTest, ClosingStoresNothing) {
  dialog->ActivateDetailedUI();
  slotButtons[0]->Press();
  slotButtons[1]->Press();
  dialog->CloseUI();
  dialog->ActivateQuickUI();
  dialog->butAgree->Press();
  dialog->CloseUI();
  EXPECT_FALSE(dialog->IsActive());
  EXPECT_TRUE(vyPrivacy::IsConsentEmpty("basic"));
  EXPECT_TRUE(vyPrivacy::IsConsentEmpty("personalads"));
  EXPECT_TRUE(changes.empty());
  // Shown again, the detailed screen starts from the store, not from the dropped toggles.
  dialog->ActivateDetailedUI();
  EXPECT_EQ(dialog->agreedTopics, std::vector<bool>(3, false));
}

TEST_F(PrivacyDialogTest, ConfirmReopensTheQuickScreenWhileConsentIsRequired) {
  PrivacyConsentManager::_cmpNeedsConsent() = true;
  dialog->ActivateDetailedUI();
  confirm->Press();
  EXPECT_FALSE(dialog->rootDetail->activeSelf());
  EXPECT_TRUE(dialog->rootQuick->activeSelf());
  EXPECT_FALSE(dialog->agreed);
}

TEST_F(PrivacyDialogTest, TopicsWithoutASlotAreReportedAndLeftAsStored) {
  // These make four topics for three slots: "analytics" takes the slot that was spare, and "crash"
  // at index 3 has none.
  pm->consentTopics.push_back(Topic("analytics"));
  pm->consentTopics.push_back(Topic("crash"));
  dialog->ActivateDetailedUI();
  EXPECT_TRUE(engine::Log::CapturedContains("3 topic slots for 4 topics", engine::LogLevel::Error));
  for (Button* b : slotButtons) b->Press();
  // Index 3 is a valid topic but not a valid slot, so the bound that counts here is the number of
  // slots.
  dialog->ClickConsentTopic(3);  // no slot: ignored
  dialog->ClickConsentTopic(-1);
  confirm->Press();
  EXPECT_EQ(changes, (std::vector<std::string>{"basic", "personalads", "analytics"}));
  EXPECT_TRUE(vyPrivacy::CheckConsent("analytics"));
  // The topic without a slot stays undecided. Storing it as refused would record an answer to a
  // question the user never saw.
  EXPECT_TRUE(vyPrivacy::IsConsentEmpty("crash"));
}

TEST_F(PrivacyDialogTest, ThePolicyLinkOpensThePrivacyPage) {
  // In headless mode the request can be read from the log. The handler is called directly because
  // the fixture builds no button for it.
  engine::Application::set_headless(true);
  dialog->ClickPolicy();
  EXPECT_TRUE(engine::Log::CapturedContains("open URL: https://example.com/privacy"));
}

}  // namespace
}  // namespace veyra_test
