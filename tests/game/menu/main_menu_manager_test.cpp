// MainMenuManager and StoreManager on a started framework: the menu's start (lock chain,
// "unlock_all", layout), level and mode choice in normal mode with their analytics, the
// back button and the Back key (once per press), and the rewarded unlock.
#include "game/menu/main_menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ads/ads.h"
#include "framework/core/analytics.h"
#include "framework/vr/vr_system.h"
#include "framework/vr/vr_system_runtime_base.h"
#include "game/flow/application_model.h"
#include "game/game_components.h"
#include "game/menu/lockable_level.h"
#include "game/menu/store_manager.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/scripted_input_backend.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_builder.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/net/http_network.h"
#include "platform/sdk/notifications/local_notifications.h"
#include "tests/framework/ads/ads_test_env.h"
#include "tests/support/scene_ref.h"

namespace {

/// A VR runtime with VR on, for the VR paths on a machine without VR.
class VrOnRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  [[nodiscard]] bool IsVREnabled() const override { return true; }
  [[nodiscard]] bool IsVRSupported() const override { return true; }
  [[nodiscard]] std::string GetName() const override { return "cardboard"; }
};

using engine::GameObject;
using engine::PlayerPrefs;
using sdk::notifications::LocalNotifications;

constexpr double T0 = 1.8e9;

// One level button of the test menu: button, labels and lock.
std::string LevelJson(const std::string& id, const std::string& name, const char* type) {
  return R"({ "id": ")" + id + R"(", "name": ")" + id + R"(", "parent": "#list",
      "components": [ { "type": "Button" },
        { "type": "LockableLevel", "levelType": ")" + type + R"(", "levelId": ")" + id + R"(",
          "levelName": ")" + name + R"(", "levelText": "#)" + id + R"(-name", "lockedText": "#)" + id + R"(-locked",
          "lockImage": "#)" + id + R"(-lock" } ],
      "children": [ { "id": ")" + id + R"(-name", "components": [ { "type": "Text" } ] },
                    { "id": ")" + id + R"(-lock", "children": [
                      { "id": ")" + id + R"(-locked", "components": [ { "type": "Text" } ] } ] } ] })";
}

class MainMenuTest : public veyra_test::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    LocalNotifications::ResetDefault();
    RegisterGameComponents();
    engine->clock().SetUtcNow(T0);
    // The scenes the menu leads to, as empty stand-ins.
    oldAssets = engine::Paths::AssetsFolder();
    engine::Paths::SetAssetsFolder(data.Path());
    engine::BuildList list;
    for (const char* s : {"MainMenu", "ExitScreen", "SwitchToVR", "SwitchToNormal", "GameplayMode", "ExperienceKelp"}) {
      engine::testing::WriteFile(data.File(std::string(s) + ".scene.json"), std::string(R"({ "name": ")") + s + "\" }");
      (void)list.Add(s, std::string(s) + ".scene.json");
    }
    engine::SceneManager::SetBuildList(list);
  }
  void TearDown() override {
    engine::Paths::SetAssetsFolder(oldAssets);
    AdsTest::TearDown();
    LocalNotifications::ResetDefault();
  }

  /// Starts the framework with `profile` fields, then builds the menu with these levels.
  void OpenMenu(const std::vector<std::array<std::string, 3>>& levelSpecs, const std::string& profile = "",
                float cameraAspect = 16.0f / 9.0f, bool vr = false) {
    ads = Start(MaxProfile(profile));
    ASSERT_NE(ads, nullptr);
    if (vr) Veyra::VyApi::VR()->UseRuntime(std::make_unique<VrOnRuntime>());
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    std::string objects = R"(
      { "id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
      { "id": "es", "name": "EventSystem", "components": [ { "type": "EventSystem", "firstSelectedGameObject": "#)" +
                          levelSpecs[0][0] + R"(" } ] },
      { "id": "menu", "name": "Menu", "position": [0, 1, 3], "components": [ { "type": "MainMenuManager",
          "title": "#title", "mainMenu": "#list", "modeSelect": "#mode", "rootNormalModeUI": "#normalUI",
          "backButton": "#back", "loadingNormal": "#loadN", "loadingVR": "#loadVR", "backgroundFader": "#fader",
          "adWarning": "#adWarn", "easyOptionsRoot": "#options", "modeSelectFirstSelected": "#normal", "waitBillboardAds": "#wait", "levels": [)";
    for (size_t i = 0; i < levelSpecs.size(); ++i)
      objects += (i ? ", " : "") + std::string("\"#") + levelSpecs[i][0] + "\"";
    objects += R"(] },
          { "type": "StoreManager", "levelsForAd": "#offer" } ],
        "children": [
          { "id": "title", "name": "Title" }, { "id": "list", "name": "Levels" },
          { "id": "mode", "name": "ModeSelect", "active": false, "children": [
            { "id": "vr", "name": "VRButton", "components": [ { "type": "Button",
                "onClick": [ { "target": "#menu", "method": "OnVrClicked" } ] } ] },
            { "id": "normal", "name": "NormalButton", "components": [ { "type": "Button",
                "onClick": [ { "target": "#menu", "method": "OnNormalClicked" } ] } ] },
            { "id": "back", "name": "BackButton", "components": [ { "type": "RectTransform", "anchoredPosition": [40, -80] },
              { "type": "Button", "onClick": [ { "target": "#menu", "method": "OnBackButtonClicked" } ] } ] } ] },
          { "id": "normalUI", "name": "NormalModeUI" }, { "id": "options", "name": "Options" },
          { "id": "loadN", "active": false }, { "id": "loadVR", "active": false }, { "id": "fader", "active": false },
          { "id": "adWarn", "active": false }, { "id": "offer", "active": false } ] },
      { "id": "wait", "name": "WaitBillboardAds" })";
    for (const auto& l : levelSpecs) objects += ",\n" + LevelJson(l[0], l[1], l[2].c_str());
    engine::SceneBuilder builder;
    ASSERT_TRUE(builder.Parse("{ \"name\": \"MainMenu\", \"objects\": [" + objects + "] }", "MainMenu.scene.json"));
    builder.BuildSome(engine->ActiveScene(), 1000);
    builder.Activate();
    ASSERT_TRUE(builder.Errors().empty()) << builder.Errors().front();
    menu = engine::FindObjectOfType<MainMenuManager>();
    ASSERT_NE(menu, nullptr);
    engine::Camera::main()->set_aspect(cameraAspect);
    engine->Step();  // Start: the menu initialises
  }

  static std::vector<std::array<std::string, 3>> ShippedLevels() {
    return {{"GameplayMode", "Reef Runner", "FreeToPlay"},
            {"ExperienceReef", "Coral Reef", "FreeToPlay"},
            {"ExperienceKelp", "Kelp Forest", "FreeToPlay"},
            {"ExperienceDeep", "The Deep", "Locked"},
            {"ExperienceWreck", "Ship Wreck", "Locked"}};
  }
  static std::vector<std::array<std::string, 3>> FiveLocked() {
    return {{"L1", "One", "Locked"}, {"L2", "Two", "Locked"}, {"L3", "Three", "Locked"}, {"L4", "Four", "Locked"},
            {"L5", "Five", "Locked"}};
  }

  /// Builds the test menu again in the running framework (VR stays as it is).
  void OpenMenuAgainInVr() {
    LocalNotifications::ResetDefault();
    std::string objects = R"({ "id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
      { "id": "menu", "name": "Menu", "components": [ { "type": "MainMenuManager" } ] })";
    engine::SceneBuilder builder;
    ASSERT_TRUE(builder.Parse("{ \"name\": \"MainMenu\", \"objects\": [" + objects + "] }", "MainMenu.scene.json"));
    builder.BuildSome(engine->ActiveScene(), 1000);
    builder.Activate();
    ASSERT_TRUE(builder.Errors().empty()) << builder.Errors().front();
    engine->Step();
  }
  static GameObject* Offer() { return engine::FindObjectOfType<StoreManager>(true)->levelsForAd; }
  static std::string LockedText(LockableLevel* l) { return l->lockedText->text; }
  [[nodiscard]] std::vector<std::string> TrackedNames() const {
    std::vector<std::string> out;
    for (const auto& l : AnalyticsRecord()) out.push_back(l.event);
    return out;
  }
  static std::string Ev(const char* name) { return Veyra::Analytics::ConvertFirebaseEvent(name); }
  /// Feeds an input timeline from now on (frame numbers relative to the next frame).
  void Script(const std::string& text) {
    auto script = std::make_unique<engine::ScriptedInputBackend>();
    ASSERT_TRUE(script->LoadString(text));
    engine->System<engine::InputSystem>().AddBackend(std::move(script));
  }
  [[nodiscard]] std::string ActiveSceneName() const { return engine::SceneManager::GetActiveScene()->name; }

  veyra_test::SceneRef<Veyra::Ads> ads{"ads"};
  veyra_test::SceneRef<MainMenuManager> menu{"menu"};
  std::string oldAssets;
};

TEST_F(MainMenuTest, StartOpensFreeLevelsAndCountsDownTheFirstLockedOne) {
  engine::Time::set_timeScale(0);  // as a paused run leaves it
  OpenMenu(ShippedLevels());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(LogHas("Initialize Menu"));
  ASSERT_EQ(menu->levels.size(), 5u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(menu->levels[i]->IsUnlocked());
    EXPECT_FALSE(menu->levels[i]->lockImage->activeSelf());
  }
  EXPECT_EQ(menu->levels[0]->levelText->text, "Reef Runner");
  // Counting since the menu's first frame, which already ticked once.
  EXPECT_EQ(LockedText(menu->levels[3]), "Time Left To Unlock: 23:59:59");
  EXPECT_GT(menu->levels[3]->timeLeft, 86399.9f);
  EXPECT_EQ(LockedText(menu->levels[4]), "Locked!");
  auto pending = LocalNotifications::Default().Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].request.text, "\"The Deep\" level is unlocked!");
  EXPECT_TRUE(menu->HasLockedLevels());
  // Layout: a 16:9 camera changes nothing but the height; the view narrows to 50 degrees.
  EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, 50);
  EXPECT_NEAR(menu->transform()->position().y, 0.15f, 1e-5f);
  EXPECT_TRUE(menu->rootNormalModeUI->activeSelf());
}

// A 4:3 screen: the menu moves back by the fit factor and the back button out from the
// centre; the ad cube's expansion starts the ad cooldown.
TEST_F(MainMenuTest, NarrowScreenLayoutAndCubeCooldown) {
  const float aspect = 4.0f / 3.0f;
  const float f = aspect / 1.77f;
  OpenMenu(ShippedLevels(), R"("adCooldownTime": 30)", aspect);
  EXPECT_NEAR(menu->transform()->position().z, 3.0f / f, 1e-3f);
  EXPECT_NEAR(menu->transform()->position().y, 0.15f, 1e-5f);
  EXPECT_NEAR(menu->backButton->anchoredPosition.x, 40 * f, 1e-3f);
  EXPECT_NEAR(menu->backButton->anchoredPosition.y, -80 * f, 1e-3f);
  ASSERT_FALSE(ads->IsWaitingCooldown());
  menu->OnCubeExpand();
  EXPECT_TRUE(ads->IsWaitingCooldown());
}

TEST_F(MainMenuTest, UnlockAllOpensAllButTheLastTwo) {
  OpenMenu(FiveLocked(), R"("defaultVariables": [ { "name": "unlock_all", "value": "true" } ])");
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(menu->levels[i]->IsUnlocked()) << i;
  EXPECT_FALSE(menu->levels[3]->IsUnlocked());
  EXPECT_TRUE(menu->levels[3]->showTimer);
  EXPECT_GT(menu->levels[3]->timeLeft, 86399.9f);
  EXPECT_EQ(LockedText(menu->levels[4]), "Locked!");
  // Each opening started the next countdown: the last reminder is the fourth level's.
  auto pending = LocalNotifications::Default().Pending();
  ASSERT_FALSE(pending.empty());
  EXPECT_EQ(pending.back().request.text, "\"Four\" level is unlocked!");
}

// Normal mode: a locked level starts like any other, through the mode choice; a second
// click while it starts does nothing.
TEST_F(MainMenuTest, NormalModeChoosesLevelThenMode) {
  OpenMenu(ShippedLevels());
  LockableLevel* locked = menu->levels[3];
  ASSERT_TRUE(locked->LevelButton()->interactable());
  locked->LevelButton()->onClick.Invoke();
  engine->Step();
  EXPECT_EQ(menu->selectedLevel, "ExperienceDeep");
  EXPECT_EQ(menu->selectedLevelName, "The Deep");
  EXPECT_FALSE(menu->title->activeSelf());
  EXPECT_FALSE(menu->mainMenu->activeSelf());
  EXPECT_TRUE(menu->modeSelect->activeSelf());
  EXPECT_FALSE(menu->easyOptionsRoot->activeSelf());
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), menu->modeSelectFirstSelected);

  // Back to the list, then the free kelp level in normal mode.
  menu->backButton->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(menu->mainMenu->activeSelf());
  EXPECT_TRUE(menu->easyOptionsRoot->activeSelf());
  EXPECT_FALSE(menu->modeSelect->activeSelf());
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), locked->gameObject());
  menu->levels[2]->LevelButton()->onClick.Invoke();
  engine->Step();
  const size_t before = AnalyticsRecord().size();
  menu->modeSelectFirstSelected->GetComponent<engine::Button>()->onClick.Invoke();
  menu->modeSelectFirstSelected->GetComponent<engine::Button>()->onClick.Invoke();
  menu->OnVrClicked();
  EXPECT_TRUE(menu->loadingNormal->activeSelf());
  EXPECT_FALSE(menu->loadingVR->activeSelf());
  engine->Step();
  auto names = TrackedNames();
  ASSERT_GE(names.size(), before + 2);
  EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()),
            (std::vector<std::string>{Ev("non-vr-mode"), Ev("Kelp Forest")}));
  EXPECT_EQ(ActiveSceneName(), "ExperienceKelp");
}

// VR mode: locked levels do not react, the normal-mode parts hide, a level starts a second
// after its click behind the fader (a second click does nothing), and Back leaves VR for
// the menu in normal mode.
TEST_F(MainMenuTest, VrModeStartsLevelsAtOnceAndBackLeavesVr) {
  OpenMenu(ShippedLevels(), "", 16.0f / 9.0f, /*vr=*/true);
  ASSERT_TRUE(ApplicationModel::vrEnabled());
  EXPECT_FALSE(menu->levels[3]->LevelButton()->interactable());
  EXPECT_FALSE(menu->levels[4]->LevelButton()->interactable());
  EXPECT_TRUE(menu->levels[2]->LevelButton()->interactable());
  EXPECT_FALSE(menu->rootNormalModeUI->activeSelf());
  EXPECT_FALSE(menu->waitBillboardAds->activeSelf());

  const size_t before = AnalyticsRecord().size();
  menu->levels[2]->LevelButton()->onClick.Invoke();
  menu->levels[1]->LevelButton()->onClick.Invoke();
  EXPECT_TRUE(menu->backgroundFader->activeSelf());
  EXPECT_FALSE(menu->modeSelect->activeSelf());
  EXPECT_EQ(menu->selectedLevel, "ExperienceKelp");
  engine->RunFor(0.9);
  EXPECT_NE(ActiveSceneName(), "ExperienceKelp") << "a second of game time first";
  auto names = TrackedNames();
  EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()),
            (std::vector<std::string>{Ev("vr-mode"), Ev("Kelp Forest")}));
  engine->RunFor(0.2);
  EXPECT_EQ(ActiveSceneName(), "ExperienceKelp");

  // Back from a fresh menu in VR: to normal mode through the transit scene, no experience ad.
  ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
  engine->Step();
  OpenMenuAgainInVr();
  Script("frame " + std::to_string(engine::Time::frameCount() + 2) + " key tap Escape\n");
  engine->Run(5);
  EXPECT_EQ(ActiveSceneName(), "SwitchToNormal");
  EXPECT_EQ(ApplicationModel::nextScene(), "MainMenu");
  EXPECT_FALSE(ApplicationModel::showExperienceAd());
}

// Choosing VR in normal mode: the VR loading screen for three seconds, then the switch to VR
// with the level next and an experience ad on the way.
TEST_F(MainMenuTest, ChoosingVrSwitchesAfterTheLoadingScreen) {
  OpenMenu(ShippedLevels());
  menu->levels[0]->LevelButton()->onClick.Invoke();
  engine->Step();
  const size_t before = AnalyticsRecord().size();
  menu->modeSelect->transform()->GetChild(0)->GetComponent<engine::Button>()->onClick.Invoke();  // VRButton
  EXPECT_TRUE(menu->loadingVR->activeSelf());
  engine->RunFor(2.9);
  EXPECT_EQ(AnalyticsRecord().size(), before) << "tracked after the wait";
  engine->RunFor(0.2);
  auto names = TrackedNames();
  EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()),
            (std::vector<std::string>{Ev("vr-mode"), Ev("Reef Runner")}));
  EXPECT_EQ(ActiveSceneName(), "SwitchToVR");
  EXPECT_EQ(ApplicationModel::nextScene(), "GameplayMode");
  EXPECT_TRUE(ApplicationModel::showExperienceAd());
}

// "Back" acts once per press: held over many frames, it closes the mode choice and stays.
// Pressed again on the list, it shows an interstitial and asks to exit.
TEST_F(MainMenuTest, BackKeyActsOncePerPress) {
  OpenMenu(ShippedLevels());
  menu->levels[0]->LevelButton()->onClick.Invoke();
  engine->Step();
  ASSERT_TRUE(menu->modeSelect->activeSelf());
  const int64_t f = engine::Time::frameCount();
  Script("frame " + std::to_string(f + 1) + " key down Escape\nframe " + std::to_string(f + 20) + " key up Escape\n");
  engine->Run(25);
  EXPECT_FALSE(menu->modeSelect->activeSelf());
  EXPECT_TRUE(menu->mainMenu->activeSelf());
  EXPECT_NE(ActiveSceneName(), "ExitScreen") << "a held key must not go on to the exit question";

  Script("frame " + std::to_string(engine::Time::frameCount() + 2) + " key tap Escape\n");
  engine->Run(5);
  EXPECT_EQ(ActiveSceneName(), "ExitScreen");
}

// The store opens the first locked level for a reward; the next one then counts down
// with its reminder. The offer shows only while allowed, a level is locked and a video
// can be shown.
TEST_F(MainMenuTest, RewardOpensTheNextLevelAndKeepsItsReminder) {
  OpenMenu(FiveLocked(), R"("defaultVariables": [ { "name": "allow_rewarded", "value": "true" } ])");
  auto* store = engine::FindObjectOfType<StoreManager>();
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->_allowRewarded);
  EXPECT_EQ(store->_mm, menu);
  engine->RunFor(5);  // the simulated network fills the rewarded video
  ASSERT_TRUE(ads->CanShowRewardedVideo());
  EXPECT_TRUE(Offer()->activeSelf());

  ads->RewardUser(25);
  EXPECT_TRUE(menu->levels[0]->IsUnlocked());
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
  EXPECT_EQ(LockedText(menu->levels[1]), "Time Left To Unlock: 24:00:00");
  auto pending = LocalNotifications::Default().Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].request.text, "\"Two\" level is unlocked!");

  for (int i = 0; i < 4; ++i) ads->RewardUser(25);
  EXPECT_FALSE(menu->HasLockedLevels());
  EXPECT_TRUE(LocalNotifications::Default().Pending().empty());
  engine->Step();
  EXPECT_FALSE(Offer()->activeSelf()) << "nothing left to open";
}

TEST_F(MainMenuTest, StoreOffersNothingUnlessAllowed) {
  OpenMenu(FiveLocked());
  auto* store = engine::FindObjectOfType<StoreManager>();
  EXPECT_FALSE(store->_allowRewarded);
  engine->RunFor(5);
  EXPECT_FALSE(Offer()->activeSelf());
}

}  // namespace
