// EasyUiSelect (first selection and its wait, recovery, highlight colours, VR, re-enabling)
// and EasyOptions (with and without a consent manager, its buttons, Back).
#include <gtest/gtest.h>

#include <string>

#include "framework/core/device_type.h"
#include "framework/input/easy_options.h"
#include "framework/input/easy_ui_select.h"
#include "framework/privacy/privacy_consent_manager.h"
#include "platform/engine/services/system_info.h"
#include "platform/engine/ui/text.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "tests/framework/input/gaze_test_env.h"
#include "tests/support/scene_ref.h"

namespace gazetest {
namespace {

using Veyra::EasyUiSelect;
using Veyra::EasyUiSelectMode;
using VY::Privacy::Behaviours::PrivacyConsentManager;

class MenuHelpersTest : public GazeTest {
 protected:
  /// The framework started with VR off, an overlay menu of two buttons and its event system.
  void BuildMenu(const std::string& profileFields = "") {
    StartWithVR(profileFields);
    runtime->on = false;
    menu = GameObject::Create("Menu");
    menu->AddComponent<Canvas>();
    menu->AddComponent<GraphicRaycaster>();
    first = MakeOverlayButton("First", {0, 100});
    second = MakeOverlayButton("Second", {0, -100});
    MakeEventSystem(Veyra::GazeMode::Click);
  }
  Button* MakeOverlayButton(const std::string& name, Vector2 at) {
    GameObject* go = GameObject::Create(name, menu);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = {200, 80};
    go->AddComponent<Image>();
    return go->AddComponent<Button>();
  }
  EasyUiSelect* MakeSelect(EasyUiSelectMode mode, bool configure(EasyUiSelect&) = nullptr) {
    GameObject* go = GameObject::Create("EasyUiSelect");
    go->SetActive(false);
    auto* select = go->AddComponent<EasyUiSelect>();
    select->firstSelected = first->gameObject();
    select->mode = mode;
    if (configure) configure(*select);
    go->SetActive(true);
    return select;
  }
  GameObject* Selected() const { return es->currentSelectedGameObject(); }
  void PressKey(KeyCode key) {
    input.FeedKey(key, true);
    Step();
    input.FeedKey(key, false);
    Step();
  }
  void UseController() {
    input.SetJoystickName(0, "pad");
    input.FeedJoystickButton(0, 3, true);
    Step();
    input.FeedJoystickButton(0, 3, false);
    Step();
  }

  veyra_test::SceneRef<GameObject> menu{"menu"};
  veyra_test::SceneRef<Button> first{"first"}, second{"second"};
};

TEST_F(MenuHelpersTest, ImmediateSelectsAtOnceAndWaitingModesWaitForAnAxisOrSubmit) {
  BuildMenu();
  EasyUiSelect* now = MakeSelect(EasyUiSelectMode::Immediate);
  Step();
  EXPECT_EQ(Selected(), first->gameObject());
  EXPECT_EQ(es->firstSelectedGameObject, first->gameObject());
  EXPECT_TRUE(now->_readyForUse);
  Object::Destroy(now->gameObject());

  // Never a controller: the once-mode waits, and clears what was selected.
  EasyUiSelect* once = MakeSelect(EasyUiSelectMode::WairForControllerInputOnce);
  Step(30);
  EXPECT_TRUE(once->waitingForInput);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_EQ(es->firstSelectedGameObject, nullptr);
  input.FeedKey(KeyCode::DownArrow, true);
  Step(2);
  input.FeedKey(KeyCode::DownArrow, false);
  EXPECT_FALSE(once->waitingForInput);
  EXPECT_NE(Selected(), nullptr) << "the axis ended the wait";
  Object::Destroy(once->gameObject());
  Step();

  // Once a controller was used, a later once-mode menu selects at once; the always-waiting one still waits.
  UseController();
  es->SetSelectedGameObject(nullptr);
  EasyUiSelect* later = MakeSelect(EasyUiSelectMode::WairForControllerInputOnce);
  Step();
  EXPECT_EQ(Selected(), first->gameObject());
  Object::Destroy(later->gameObject());
  Step();
  EasyUiSelect* always = MakeSelect(EasyUiSelectMode::WairForControllerInput);
  Step(10);
  EXPECT_EQ(Selected(), nullptr);
  PressKey(KeyCode::Return);
  EXPECT_EQ(Selected(), first->gameObject()) << "Submit ends the wait";
  EXPECT_FALSE(always->waitingForInput);
}

TEST_F(MenuHelpersTest, OnATVForceImmediateSelectsAtOnceInTheWaitingModes) {
  SystemInfo::set_deviceType(DeviceType::Console);
  Veyra::UiMode::SetCurrentModeType(Veyra::UiModeType::Television);
  BuildMenu();
  ASSERT_EQ(Veyra::VyApi::Settings()->GetDeviceType(), Veyra::DeviceType::TV);
  EasyUiSelect* forced = MakeSelect(EasyUiSelectMode::WairForControllerInput, [](EasyUiSelect& s) {
    s.forceImmediateOnTV = true;
    return true;
  });
  Step();
  EXPECT_EQ(Selected(), first->gameObject());
  EXPECT_FALSE(forced->waitingForInput);
  Object::Destroy(forced->gameObject());
  es->SetSelectedGameObject(nullptr);
  EasyUiSelect* waits = MakeSelect(EasyUiSelectMode::WairForControllerInput);
  Step(5);
  EXPECT_TRUE(waits->waitingForInput) << "without the flag a TV waits too";
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(MenuHelpersTest, RecoverReselectsTheFirstElementWhenTheSelectionIsLost) {
  BuildMenu();
  EasyUiSelect* select = MakeSelect(EasyUiSelectMode::Immediate);
  Step();
  second->Select();
  Step();
  EXPECT_EQ(Selected(), second->gameObject()) << "a selection is left alone";
  // A click on empty space deselects; the next frame selects the first element again.
  input.FeedMouseMove({700, 550});
  input.FeedMouseButton(0, true);
  Step();
  input.FeedMouseButton(0, false);
  Step();
  EXPECT_EQ(Selected(), first->gameObject());

  select->recover = false;
  es->SetSelectedGameObject(nullptr);
  Step(3);
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(MenuHelpersTest, HighlightColoursFollowHowThePlayerPlays) {
  BuildMenu();
  auto conditional = [](EasyUiSelect& s) {
    s.conditionalHighlight = true;
    s.noController = {1, 1, 1, 1};
    s.controllerUsed = {0, 1, 0, 1};
    s.vrGazing = {0, 0, 1, 1};
    return true;
  };
  const Color pressed = first->colors.pressedColor;
  EasyUiSelect* select = MakeSelect(EasyUiSelectMode::Immediate, conditional);
  Step();
  EXPECT_EQ(first->colors.highlightedColor, (Color{1, 1, 1, 1})) << "touch play";
  EXPECT_EQ(second->colors.highlightedColor, (Color{1, 1, 1, 1}));
  EXPECT_EQ(first->colors.pressedColor, pressed) << "only the highlight changes";

  // Moving the mouse on a desktop: every highlight turns to the controller colour, once.
  input.FeedMouseMove({100, 100});
  Step();
  input.FeedMouseMove({140, 120});
  Step();
  EXPECT_TRUE(EasyUiSelect::detectedMouseInput());
  EXPECT_EQ(first->colors.highlightedColor, (Color{0, 1, 0, 1}));
  EXPECT_EQ(second->colors.highlightedColor, (Color{0, 1, 0, 1}));
  second->colors.highlightedColor = {1, 0, 0, 1};
  input.FeedMouseMove({10, 10});
  Step(2);
  EXPECT_EQ(second->colors.highlightedColor, (Color{1, 0, 0, 1})) << "recoloured once only";

  // A later menu knows the mouse was seen (the flag is shared).
  Object::Destroy(select->gameObject());
  Step();
  MakeSelect(EasyUiSelectMode::Immediate, conditional);
  Step();
  EXPECT_EQ(second->colors.highlightedColor, (Color{0, 1, 0, 1}));

  // In VR gaze: the gaze colour; and the per-frame step does nothing in VR.
  runtime->on = true;
  EasyUiSelect* vr = MakeSelect(EasyUiSelectMode::Immediate, conditional);
  es->SetSelectedGameObject(nullptr);
  Step();
  EXPECT_EQ(first->colors.highlightedColor, (Color{0, 0, 1, 1}));
  second->colors.highlightedColor = {1, 0, 0, 1};
  UseController();
  Step(3);
  EXPECT_EQ(Selected(), nullptr) << "no selection in VR, not even by recovery";
  EXPECT_EQ(second->colors.highlightedColor, (Color{1, 0, 0, 1})) << "no recolouring in VR";
  EXPECT_FALSE(vr->wasControllerUsed);
}

TEST_F(MenuHelpersTest, ReEnablingInitialisesAgainAtTheEndOfAFrame) {
  BuildMenu();
  EasyUiSelect* select = MakeSelect(EasyUiSelectMode::Immediate);
  Step();
  select->set_enabled(false);
  EXPECT_TRUE(select->initOnEnable);
  EXPECT_FALSE(select->_readyForUse);
  es->SetSelectedGameObject(nullptr);
  Step(3);
  EXPECT_EQ(Selected(), nullptr) << "a disabled helper does nothing";
  select->set_enabled(true);
  EXPECT_FALSE(select->initOnEnable);
  EXPECT_FALSE(select->_readyForUse) << "not before the end of the frame";
  Step();
  EXPECT_TRUE(select->_readyForUse);
  EXPECT_EQ(Selected(), first->gameObject());
}

TEST_F(MenuHelpersTest, BeforeTheFrameworkHasStartedItWaitsForIt) {
  MakeRoot([](Veyra::VyApi& api) { api.actionReady = Veyra::ActionReady::Nothing; });
  UseSettings(veyra_test::SettingsJson());
  menu = GameObject::Create("Menu");
  menu->AddComponent<Canvas>();
  first = MakeOverlayButton("First", {0, 100});
  MakeEventSystem(Veyra::GazeMode::Click);
  EasyUiSelect* select = MakeSelect(EasyUiSelectMode::Immediate);
  Step(2);
  EXPECT_FALSE(Veyra::VyApi::IsInitDone());
  EXPECT_FALSE(select->_readyForUse);
  sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
  WatchInitComplete();
  ASSERT_TRUE(RunUntilStarted());
  Step();
  EXPECT_TRUE(select->_readyForUse);
  EXPECT_EQ(Selected(), first->gameObject());
}

class EasyOptionsTest : public MenuHelpersTest {
 protected:
  /// The options panel over the menu, its buttons with labels; made inactive, woken by Wake().
  void BuildOptions() {
    GameObject* go = GameObject::Create("Options");
    go->SetActive(false);
    options = go->AddComponent<EasyOptions>();
    options->rootMainUI = menu;
    GameObject* panelCanvas = GameObject::Create("Options Canvas", go);
    panelCanvas->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* panel = GameObject::Create("Panel", panelCanvas);
    panel->AddComponent<RectTransform>();
    options->rootOptions = panel->AddComponent<Image>();
    auto button = [panel](const std::string& name) {
      GameObject* b = GameObject::Create(name, panel);
      b->AddComponent<RectTransform>();
      b->AddComponent<Image>();
      GameObject* label = GameObject::Create("Label", b);
      label->AddComponent<RectTransform>();
      label->AddComponent<Text>()->text = name;
      return b->AddComponent<Button>();
    };
    options->buttonGetMoreGames = button("More Games");
    options->buttonPrivacy = button("Privacy");
    options->buttonContactUs = button("Contact");
    options->buttonBack = button("Back");
    options->background = "textures/sand.png";
    options->font = "DejaVuSans-Bold";
    options->fontSize = 22;
  }
  void Wake() { options->gameObject()->SetActive(true); }
  static int LabelSize(Button* b) { return b->gameObject()->GetChild(0)->GetComponent<Text>()->fontSize; }
  veyra_test::SceneRef<EasyOptions> options{"options"};
};

TEST_F(EasyOptionsTest, WithoutAConsentManagerItSaysSoAndLeavesItsButtons) {
  BuildMenu();
  BuildOptions();
  Wake();
  EXPECT_TRUE(Log::CapturedContains("PrivacyConsentManager must be in the scene for EasyOptions to work", LogLevel::Error));
  EXPECT_TRUE(options->buttonPrivacy->gameObject()->activeSelf());
  EXPECT_TRUE(options->buttonGetMoreGames->gameObject()->activeSelf());
  EXPECT_EQ(LabelSize(options->buttonContactUs), 14) << "labels as in the scene";
  // Still usable: opening and Back work, the menu hides behind it.
  options->ClickOptions();
  Step();
  EXPECT_FALSE(menu->activeSelf());
  PressKey(KeyCode::Escape);
  EXPECT_FALSE(options->IsOpen());
  EXPECT_TRUE(menu->activeSelf());
}

TEST_F(EasyOptionsTest, WithAConsentManagerItSetsUpItsButtonsAndBackClosesUnlessTheDialogShows) {
  BuildMenu(R"("getMoreLink": "https://veyra.games/more")");
  auto* pm = GameObject::Create("Privacy")->AddComponent<PrivacyConsentManager>();
  BuildOptions();
  Wake();
  EXPECT_FALSE(Log::CapturedContains("PrivacyConsentManager must be in the scene"));
  EXPECT_EQ(options->privacyManager, pm);
  EXPECT_EQ(options->privacyURL, EasyOptions::DEFAULT_PRIVACY_URL) << "the setting's default";
  EXPECT_EQ(pm->privacyURL, options->privacyURL);
  EXPECT_TRUE(options->buttonGetMoreGames->gameObject()->activeSelf()) << "the profile has a more-games link";
  EXPECT_EQ(options->buttonPrivacy->gameObject()->activeSelf(), pm->IsUserQualifiedForConsent());
  Text* label = options->buttonContactUs->gameObject()->GetChild(0)->GetComponent<Text>();
  EXPECT_EQ(label->fontSize, 22);
  EXPECT_EQ(label->resizeTextMaxSize, 22);
  EXPECT_EQ(label->font, "DejaVuSans-Bold");
  EXPECT_EQ(options->buttonBack->gameObject()->GetChild(0)->GetComponent<Text>()->fontSize, 14) << "only the three";
  EXPECT_EQ(options->rootOptions->sprite, "textures/sand.png");
  EXPECT_FALSE(options->IsOpen());

  // Open, then Back closes; the menu is hidden only while the panel shows.
  options->gameObject()->SendMessage("ClickOptions");
  Step();
  EXPECT_TRUE(options->IsOpen());
  EXPECT_FALSE(menu->activeSelf());
  PressKey(KeyCode::Escape);
  EXPECT_FALSE(options->IsOpen());
  EXPECT_TRUE(menu->activeSelf());

  // While the consent dialog shows, Back leaves the panel and the menu stays hidden.
  options->ClickOptions();
  pm->_cmpShowing = true;
  PressKey(KeyCode::Escape);
  EXPECT_TRUE(options->IsOpen());
  EXPECT_FALSE(menu->activeSelf());
  pm->_cmpShowing = false;
  Step();
  PressKey(KeyCode::Escape);
  EXPECT_FALSE(options->IsOpen());

  // Contact opens the support mail with the subject.
  options->ClickContactUs();
  EXPECT_TRUE(Log::CapturedContains("open URL: mailto:support@veyra.games?subject=Support"));
  options->ClickGMG();
  EXPECT_TRUE(Log::CapturedContains("open URL: https://veyra.games/more"));
}

TEST_F(EasyOptionsTest, TheAddressesComeFromTheSceneOrTheSettings) {
  BuildMenu();
  Veyra::Settings::defaultSettings()[EasyOptions::VAR_MAIL_TO] = "mailto:help@example.org?subject=Support";
  GameObject::Create("Privacy")->AddComponent<PrivacyConsentManager>();
  BuildOptions();
  options->privacyURL = "https://example.org/policy";
  Wake();
  EXPECT_EQ(options->privacyURL, "https://example.org/policy");
  EXPECT_EQ(options->mailTo, "mailto:help@example.org?subject=Support");
  EXPECT_EQ(options->privacyManager->privacyURL, "https://example.org/policy");
  EXPECT_FALSE(options->buttonGetMoreGames->gameObject()->activeSelf()) << "no more-games link in the profile";
}

}  // namespace
}  // namespace gazetest
