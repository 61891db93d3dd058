// The shipped "MainMenu" scene: it loads without errors with the buttons other parts rely
// on, keyboard choice works from its first selected button, and at a first start in a
// region that requires consent its dialog asks and the answer reaches the consent store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/privacy/privacy_consent_manager.h"
#include "framework/privacy/privacy_consent_ui_impl.h"
#include "framework/privacy/vy_privacy.h"
#include "game/flow/scene_load_failure.h"
#include "game/game_components.h"
#include "game/look/model_mesh.h"
#include "game/menu/lockable_level.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/menu_consent.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/scripted_input_backend.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/text.h"
#include "platform/net/http_network.h"
#include "platform/sdk/notifications/local_notifications.h"
#include "tests/framework/ads/ads_test_env.h"
#include "tests/support/scene_ref.h"

namespace {

using engine::GameObject;
using VY::Privacy::API::vyPrivacy;
using VY::Privacy::Behaviours::PrivacyConsentManager;

// A scene path, not a build list name; the loaded scene still reports the name "MainMenu".
constexpr const char* SCENE = "scenes/MainMenu.scene.json";

class MainMenuSceneTest : public veyra_test::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    sdk::notifications::LocalNotifications::ResetDefault();
    RegisterGameComponents();
    engine->clock().SetUtcNow(1.8e9);
  }
  void TearDown() override {
    AdsTest::TearDown();
    sdk::notifications::LocalNotifications::ResetDefault();
  }

  /// Starts the framework (ads over the simulation) for a player who has answered nothing yet.
  void StartFramework() {
    sdk::ads::MediationSdk::UseSimulation(simulation);
    UseSettings(veyra_test::SettingsJson(MaxProfile()));
    WatchInitComplete();
    MakeRoot([](Veyra::VyApi& api) { api.actionReady = Veyra::ActionReady::Nothing; });
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
    ASSERT_TRUE(RunUntilStarted());
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
  }
  /// Loads the shipped menu and runs its first frames.
  void LoadMenu() {
    engine::Log::ClearCapture();
    ASSERT_TRUE(engine::SceneManager::LoadScene(SCENE));
    engine->Step();
    engine->Step();
    menu = engine::FindObjectOfType<MainMenuManager>();
    ASSERT_NE(menu, nullptr);
  }
  void Script(const std::string& text) {
    auto script = std::make_unique<engine::ScriptedInputBackend>();
    ASSERT_TRUE(script->LoadString(text));
    engine->System<engine::InputSystem>().AddBackend(std::move(script));
  }
  [[nodiscard]] int64_t Frame(int64_t ahead) const { return engine::Time::frameCount() + ahead; }
  static GameObject* Selected() { return engine::EventSystem::current()->currentSelectedGameObject(); }

  veyra_test::SceneRef<MainMenuManager> menu{"menu"};
};

TEST_F(MainMenuSceneTest, LoadsWithTheLevelsAndButtonsOthersRelyOn) {
  StartFramework();
  LoadMenu();
  for (const auto& line : engine::Log::Captured())
    EXPECT_LT(line.level, engine::LogLevel::Error) << line.Format();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "MainMenu");

  struct Expect { const char* id; LockableLevel::LevelType type; };
  const std::vector<Expect> expected = {{"GameplayMode", LockableLevel::LevelType::FreeToPlay},
                                        {"ExperienceReef", LockableLevel::LevelType::FreeToPlay},
                                        {"ExperienceKelp", LockableLevel::LevelType::FreeToPlay},
                                        {"ExperienceDeep", LockableLevel::LevelType::Locked},
                                        {"ExperienceWreck", LockableLevel::LevelType::Locked}};
  ASSERT_EQ(menu->levels.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    LockableLevel* l = menu->levels[i];
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->gameObject()->name, expected[i].id);
    EXPECT_EQ(l->levelId, expected[i].id);
    EXPECT_EQ(l->levelType, expected[i].type);
    EXPECT_NE(l->LevelButton(), nullptr);
    EXPECT_FALSE(l->levelName.empty());
  }
  EXPECT_EQ(menu->levels[3]->lockedText->text.rfind("Time Left To Unlock: 23:59:5", 0), 0u) << menu->levels[3]->lockedText->text;
  EXPECT_EQ(menu->levels[4]->lockedText->text, "Locked!");
  EXPECT_TRUE(menu->levels[4]->lockImage->activeSelf());
  // Each name sits in the middle of its button; a locked one, with its lock line below it,
  // keeps the pair in the middle.
  auto middleY = [](GameObject* go) {
    auto c = go->GetComponent<engine::RectTransform>()->GetWorldCorners();
    return (c[0].y + c[1].y) * 0.5f;
  };
  for (LockableLevel* l : menu->levels) {
    SCOPED_TRACE(l->levelId);
    const float button = middleY(l->gameObject()), name = middleY(l->levelText->gameObject());
    if (!l->lockImage->activeSelf()) {
      EXPECT_NEAR(name, button, 0.01f);
    } else {
      const float lock = middleY(l->lockImage);
      EXPECT_GT(name, lock);
      auto top = l->levelText->GetComponent<engine::RectTransform>()->GetWorldCorners()[1].y;
      auto bottom = l->lockImage->GetComponent<engine::RectTransform>()->GetWorldCorners()[0].y;
      EXPECT_NEAR((top + bottom) * 0.5f, button, 0.01f);
    }
  }

  for (const char* name : {"VRButton", "NormalButton", "BackButton"}) {
    GameObject* go = nullptr;
    for (auto* b : engine::FindObjectsOfType<engine::Button>(true))
      if (b->gameObject()->name == name) go = b->gameObject();
    EXPECT_NE(go, nullptr) << name;
  }
  for (GameObject* anchor : {menu->title, menu->mainMenu, menu->modeSelect, menu->rootNormalModeUI, menu->loadingNormal,
                             menu->loadingVR, menu->backgroundFader, menu->adWarning, menu->easyOptionsRoot,
                             menu->waitBillboardAds})
    EXPECT_NE(anchor, nullptr);
  EXPECT_NE(menu->backButton, nullptr);
  EXPECT_NE(GameObject::Find("InSceneAdCube"), nullptr);
  auto* backdrop = engine::FindObjectOfType<ModelMesh>();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->loaded());
  bool hints = false;
  for (auto* t : engine::FindObjectsOfType<engine::Text>())
    hints = hints || (t->text.find("Esc") != std::string::npos && t->text.find("Enter") != std::string::npos);
  EXPECT_TRUE(hints) << "the menu names its controls";
  EXPECT_EQ(Selected(), menu->levels[0]->gameObject());
}

// Keyboard only: Enter on the first level opens the mode choice with "NormalButton"
// selected; Escape goes back to the list with the level selected again.
TEST_F(MainMenuSceneTest, KeyboardChoosesALevelAndGoesBack) {
  StartFramework();
  LoadMenu();
  Script("frame " + std::to_string(Frame(2)) + " key tap Return\nframe " + std::to_string(Frame(30)) +
         " key tap Escape\n");
  engine->Run(10);
  EXPECT_EQ(menu->selectedLevel, "GameplayMode");
  EXPECT_TRUE(menu->modeSelect->activeSelf());
  EXPECT_FALSE(menu->mainMenu->activeSelf());
  EXPECT_EQ(Selected()->name, "NormalButton");
  // The question names the dive chosen, by the name its button shows.
  ASSERT_NE(menu->modeCaption, nullptr);
  EXPECT_EQ(menu->modeCaption->text, "Reef Runner\nHow do you want to dive?");
  EXPECT_TRUE(menu->modeCaption->gameObject()->activeInHierarchy());
  engine->Run(30);
  EXPECT_FALSE(menu->modeSelect->activeSelf());
  EXPECT_TRUE(menu->mainMenu->activeSelf());
  EXPECT_EQ(Selected(), menu->levels[0]->gameObject());
}

// A level whose scene cannot load: the player chose it and saw "Diving in…" for ever, with
// Back doing nothing. Now a fresh menu comes back saying why, and works: the keyboard chooses
// again, and the message goes once a level is chosen.
TEST_F(MainMenuSceneTest, ALevelThatCannotLoadBringsTheMenuBackSayingWhy) {
  engine::BuildList list;
  for (const engine::BuildListEntry& e : engine::SceneManager::GetBuildList().entries())
    list.Add(e.name, e.name == "GameplayMode" ? "scenes/Gone.scene.json" : e.path);
  engine::SceneManager::SetBuildList(list);
  (void)SceneLoadFailure::Install(false);
  StartFramework();
  ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
  engine->Run(2);
  MainMenuManager* first = engine::FindObjectOfType<MainMenuManager>();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->loadFailed->activeSelf()) << "nothing to say at first";
  // Enter on the first level, Enter on "On this screen".
  Script("frame " + std::to_string(Frame(2)) + " key tap Return\nframe " + std::to_string(Frame(30)) +
         " key tap Return\n");
  MainMenuManager* back = nullptr;
  for (int frame = 0; frame < 600 && !back; ++frame) {
    engine->Step();
    MainMenuManager* now = engine::FindObjectOfType<MainMenuManager>();
    if (now && now != first && now->loadFailed && now->loadFailed->activeInHierarchy()) back = now;
  }
  ASSERT_NE(back, nullptr) << "the menu came back with its message";
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "MainMenu");
  ASSERT_NE(back->loadFailedText, nullptr);
  EXPECT_EQ(back->loadFailedText->text, "Cannot load the level: scenes/Gone.scene.json does not exist");
  EXPECT_TRUE(back->mainMenu->activeInHierarchy());
  EXPECT_FALSE(back->loadingNormal->activeSelf());
  EXPECT_FALSE(back->IsStartingLevel());
  EXPECT_TRUE(engine::Log::CapturedContains("Cannot load the level: scenes/Gone.scene.json", engine::LogLevel::Error));

  // The menu works: Enter opens the mode choice of the selected level (after the
  // interstitial the menu may show first), Escape goes back to the list.
  menu = back;
  engine->Run(5);
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected(), menu->levels[0]->gameObject()) << Selected()->name;
  Script("frame " + std::to_string(Frame(2)) + " key tap Return\n");
  for (int frame = 0; frame < 600 && !menu->modeSelect->activeSelf(); ++frame) engine->Step();
  ASSERT_TRUE(menu->modeSelect->activeSelf());
  EXPECT_FALSE(menu->loadFailed->activeSelf()) << "the message goes once a level is chosen";
  Script("frame " + std::to_string(Frame(2)) + " key tap Escape\n");
  engine->Run(10);
  EXPECT_FALSE(menu->modeSelect->activeSelf());
  EXPECT_TRUE(menu->mainMenu->activeSelf());
  EXPECT_EQ(Selected(), menu->levels[0]->gameObject());
}

// At a first start in a consent region the dialog asks; the player's answer is stored, and
// the next start asks no more. Elsewhere nobody is asked.
TEST_F(MainMenuSceneTest, FirstStartInAConsentRegionAsksAndStoresTheAnswer) {
  simulation.consentFlowUserGeography = sdk::ads::ConsentFlowUserGeography::Gdpr;
  StartFramework();
  // Precondition: with an answer already stored, the dialog would have no reason to ask.
  ASSERT_TRUE(vyPrivacy::IsConsentEmpty(vyPrivacy::TOPIC_BASIC));
  LoadMenu();
  auto* consent = engine::FindObjectOfType<MenuConsent>();
  ASSERT_NE(consent, nullptr);
  // The decision comes some frames after loading, so this runs until the state leaves Waiting,
  // with 2000 as the limit. The next check then tells Asking from NotAsked.
  ASSERT_TRUE(engine->RunUntil([&] { return consent->state() != MenuConsent::State::Waiting; }, 2000));
  ASSERT_EQ(consent->state(), MenuConsent::State::Asking);
  auto* dialog = engine::FindObjectOfType<VY::Privacy::Behaviours::Internal::PrivacyConsentUIImpl>(true);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsActive());
  EXPECT_EQ(Selected()->name, "AgreeButton");
  EXPECT_FALSE(dialog->txtQuickTop->text.empty());

  // OK does nothing before agreeing; agree, then OK.
  dialog->butOK->onClick.Invoke();
  EXPECT_TRUE(vyPrivacy::IsConsentEmpty(vyPrivacy::TOPIC_BASIC));
  dialog->butAgree->onClick.Invoke();
  engine->Step();
  dialog->butOK->onClick.Invoke();
  engine->Step();
  EXPECT_FALSE(dialog->IsActive());
  EXPECT_EQ(consent->state(), MenuConsent::State::Answered);
  // The single agreement on the quick screen covers both topics.
  EXPECT_TRUE(vyPrivacy::CheckConsent(vyPrivacy::TOPIC_BASIC));
  EXPECT_TRUE(vyPrivacy::CheckConsent(vyPrivacy::TOPIC_PERSONALADS));
  EXPECT_EQ(Selected(), menu->levels[0]->gameObject()) << "focus back on the menu";

  // A new process: answered already, not asked again.
  Restart();
  // Component types are registered again before the scene loads after the restart. The simulated
  // region is left as it was, so NotAsked below comes from the stored answer and not from the
  // geography.
  RegisterGameComponents();
  StartFramework();
  LoadMenu();
  // The earlier pointer belongs to the scene before the restart and must be looked up again.
  consent = engine::FindObjectOfType<MenuConsent>();
  ASSERT_TRUE(engine->RunUntil([&] { return consent->state() != MenuConsent::State::Waiting; }, 2000));
  EXPECT_EQ(consent->state(), MenuConsent::State::NotAsked);
  EXPECT_TRUE(vyPrivacy::CheckConsent(vyPrivacy::TOPIC_BASIC));
}

// The detailed screen stores each topic as the player set it: basic yes, personal ads no.
TEST_F(MainMenuSceneTest, DetailedAnswerStoresEachTopic) {
  simulation.consentFlowUserGeography = sdk::ads::ConsentFlowUserGeography::Gdpr;
  StartFramework();
  LoadMenu();
  auto* consent = engine::FindObjectOfType<MenuConsent>();
  ASSERT_TRUE(engine->RunUntil([&] { return consent->state() == MenuConsent::State::Asking; }, 2000));
  auto* dialog = engine::FindObjectOfType<VY::Privacy::Behaviours::Internal::PrivacyConsentUIImpl>(true);
  GameObject* choose = dialog->rootQuick->GetChild(4);
  ASSERT_NE(choose, nullptr);
  // The button is fetched by position, so its name is checked to catch a reordered dialog before
  // the wrong button is clicked.
  ASSERT_EQ(choose->name, "ChooseButton");
  choose->GetComponent<engine::Button>()->onClick.Invoke();
  ASSERT_TRUE(dialog->rootDetail->activeSelf());
  EXPECT_FALSE(dialog->rootQuick->activeSelf());
  // Switches on only the first topic, the basic one. Personal ads is left untouched, and
  // confirming stores it as a no.
  dialog->rootTopics[0]->GetChild(0)->GetChild(0)->GetComponent<engine::Button>()->onClick.Invoke();
  GameObject::Find("ConfirmButton")->GetComponent<engine::Button>()->onClick.Invoke();
  engine->Step();
  EXPECT_EQ(consent->state(), MenuConsent::State::Answered);
  EXPECT_TRUE(vyPrivacy::CheckConsent(vyPrivacy::TOPIC_BASIC));
  EXPECT_FALSE(vyPrivacy::CheckConsent(vyPrivacy::TOPIC_PERSONALADS));
  // Together with the failed check above, this shows a stored refusal rather than a question left
  // unanswered.
  EXPECT_FALSE(vyPrivacy::IsConsentEmpty(vyPrivacy::TOPIC_PERSONALADS));
}

// Leaves the simulation's geography at its default, which counts as outside a consent region.
TEST_F(MainMenuSceneTest, OutsideAConsentRegionNobodyIsAsked) {
  StartFramework();
  LoadMenu();
  auto* consent = engine::FindObjectOfType<MenuConsent>();
  ASSERT_TRUE(engine->RunUntil([&] { return consent->state() != MenuConsent::State::Waiting; }, 2000));
  EXPECT_EQ(consent->state(), MenuConsent::State::NotAsked);
  // Not asking must not write an answer on the player's behalf, so the topic stays empty.
  EXPECT_TRUE(vyPrivacy::IsConsentEmpty(vyPrivacy::TOPIC_BASIC));
}

}  // namespace
