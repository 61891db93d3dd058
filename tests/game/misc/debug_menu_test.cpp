// The debug menu: groups found below the look's root, Fast and Normal while paused, and the
// shipped gameplay scene's panel: F1 opens and closes it with its first toggle selected,
// each toggle hides and shows its group by keyboard, and its buttons work by mouse while
// the game is paused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/camera/camera_rotation.h"
#include "game/game_components.h"
#include "game/hud/in_game_ui_manager.h"
#include "game/misc/debug_menu.h"
#include "game/pilot/drag_steering.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/input/scripted_input_backend.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/toggle.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/support/temp_folder.h"
#include "tests/support/scene_ref.h"

namespace {

using engine::GameObject;

// Loads a small scene whose menu names only its environment and its rocks, then checks which of
// the other group fields were filled from the environment's children.
TEST(DebugMenu, UnsetGroupsComeFromTheEnvironmentsDirectChildren) {
  engine::testing::TempFolder assets;
  // The look lacks Sand altogether and keeps Fish one level down, under Reef. Both lookups must
  // therefore fail: one for a missing child, the other for a grandchild that a deep search would
  // have found.
  engine::testing::WriteFile(assets.File("look.json"), R"({ "objects": [ { "name": "Look", "children": [
      { "name": "Lights" }, { "name": "Plants" }, { "name": "Rocks" }, { "name": "Caustics" },
      { "name": "Particles" }, { "name": "Reef", "children": [ { "name": "Fish" } ] } ] } ] })");
  // The look has a Rocks child of its own, yet the menu's rocks field points at another object.
  // This tells a kept scene value from one overwritten by the lookup.
  engine::testing::WriteFile(assets.File("Debug.scene.json"), R"({ "name": "Debug", "objects": [
      { "prefab": "look.json", "id": "look" },
      { "id": "myRocks", "name": "My Rocks" },
      { "name": "Menu", "components": [ { "type": "DebugMenu", "environment": "#look", "rocks": "#myRocks" } ] } ] })");
  // The assets folder is a static setting shared by the whole process, so the old path is saved
  // here and put back at the end for the tests that follow.
  const std::string oldAssets = engine::Paths::AssetsFolder();
  engine::Paths::SetAssetsFolder(assets.Path());
  engine::Log::BeginCapture();
  {
    // The inner block destroys the engine, and the scene with it, while the log is still captured
    // and the temporary folder is still the assets folder.
    engine::Engine eng;
    RegisterGameComponents();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Debug.scene.json"));
    eng.Step();
    auto* menu = engine::FindObjectOfType<DebugMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->environment, nullptr);
    engine::Transform* look = menu->environment->transform();
    EXPECT_EQ(menu->lights, look->Find("Lights")->gameObject());
    EXPECT_EQ(menu->plants, look->Find("Plants")->gameObject());
    EXPECT_EQ(menu->caustics, look->Find("Caustics")->gameObject());
    EXPECT_EQ(menu->particles, look->Find("Particles")->gameObject());
    EXPECT_EQ(menu->rocks, GameObject::Find("My Rocks")) << "a group set in the scene stays";
    EXPECT_EQ(menu->fish, nullptr) << "only direct children count";
    EXPECT_EQ(menu->sand, nullptr);
    EXPECT_EQ(menu->sceneObject, nullptr);
    EXPECT_TRUE(engine::Log::CapturedContains("'Look' has no child 'Sand'", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::CapturedContains("'Look' has no child 'Fish'", engine::LogLevel::Warning));
    menu->OnPlantsClicked(false);
    EXPECT_FALSE(menu->plants->activeSelf());
    menu->OnSandClicked(false);  // unset: nothing happens
  }
  engine::Log::EndCapture();
  engine::Paths::SetAssetsFolder(oldAssets);
}

// A speed chosen during a pause is kept as pending and applied by a later step, once the time
// scale is no longer zero. The test plays both halves: the choice while paused, then the resume.
TEST(DebugMenu, FastAndNormalWhilePausedWaitForTheResume) {
  engine::Engine eng;
  GameObject* go = GameObject::Create("Debug");
  auto* menu = go->AddComponent<DebugMenu>();
  engine::Time::set_timeScale(0);
  menu->onFastclicked();
  eng.Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the pause holds";
  EXPECT_FLOAT_EQ(menu->PendingTimeScale(), DebugMenu::FAST_TIME_SCALE);
  // Resuming writes back the speed saved at the pause, here 1. The pending choice has to be
  // applied after that write, or the resume would overwrite it: the scale goes from 0 to 1, then
  // to FAST_TIME_SCALE in the step.
  engine::Time::set_timeScale(1);  // resumed with the speed saved at the pause
  eng.Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), DebugMenu::FAST_TIME_SCALE);
  // Zero means that no choice is waiting. Were it not cleared, a later step could force the old
  // speed again.
  EXPECT_FLOAT_EQ(menu->PendingTimeScale(), 0);
  engine::Time::set_timeScale(0);
  menu->onFastclicked();
  menu->onnormalClicked();  // the last choice wins
  // This time the resume restores the fast speed, so ending at NORMAL_TIME_SCALE proves that the
  // second click replaced the first and was not merely dropped.
  engine::Time::set_timeScale(DebugMenu::FAST_TIME_SCALE);
  eng.Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), DebugMenu::NORMAL_TIME_SCALE);
}

class GameplayDebugPanelTest : public veyra_test::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterGameComponents();
    engine::InstallRuntimeSystems(*engine, engine::HttpNetwork());
    ASSERT_TRUE(engine->System<engine::InputSystem>().input().LoadConfig(engine::InputConfig::DefaultPath()));
    UseSettings(veyra_test::SettingsJson());
    WatchInitComplete();
    MakeRoot();
    ASSERT_TRUE(RunUntilStarted());
    engine::SceneManager::SetBuildList(engine::BuildList::Load());
    ASSERT_TRUE(engine::SceneManager::LoadScene("GameplayMode"));
    engine->Step();
    engine->Step();
    menu = engine::FindObjectOfType<DebugMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->panel, nullptr);
    environment = GameObject::Find("Underwater Environment");
    ASSERT_NE(environment, nullptr);
  }
  void TearDown() override {
    FrameworkTest::TearDown();
  }
  /// Plays `text` (frame numbers counted from the next frame) and steps past it.
  void Play(const std::string& text, int frames) {
    auto script = std::make_unique<engine::ScriptedInputBackend>();
    ASSERT_TRUE(script->LoadString(text));
    engine->System<engine::InputSystem>().AddBackend(std::move(script));
    for (int i = 0; i < frames; ++i) engine->Step();
  }
  [[nodiscard]] static std::string At(int ahead) {
    return "frame " + std::to_string(engine::Time::frameCount() + ahead) + " ";
  }
  /// A left click at the centre of `go`'s rectangle on the screen.
  [[nodiscard]] static std::string ClickOn(GameObject* go, int ahead) {
    const auto corners = go->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const float x = (corners[0].x + corners[2].x) / 2, y = (corners[0].y + corners[2].y) / 2;
    return At(ahead) + "mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n" + At(ahead + 1) +
           "mouse button 0 down\n" + At(ahead + 2) + "mouse button 0 up\n";
  }
  [[nodiscard]] static GameObject* Selected() { return engine::EventSystem::current()->currentSelectedGameObject(); }
  veyra_test::SceneRef<DebugMenu> menu{"menu"};
  veyra_test::SceneRef<GameObject> environment{"environment"};
};

TEST_F(GameplayDebugPanelTest, F1OpensAndClosesThePanelWithTheFirstToggleSelected) {
  EXPECT_FALSE(menu->IsOpen()) << "hidden at start";
  EXPECT_TRUE(DragSteersNow()) << "the keys steer the run";
  Play(At(1) + "key tap F1\n", 3);
  ASSERT_TRUE(menu->IsOpen());
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->name, "LightsToggle");
  EXPECT_FALSE(DragSteersNow()) << "while it is open the keys move its selection";
  // One press and release must move the selection by exactly one entry, from the Lights toggle to
  // the Plants toggle.
  Play(At(1) + "key down Down\n" + At(2) + "key up Down\n", 3);
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->name, "PlantsToggle");
  Play(At(1) + "key tap F1\n", 3);
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(Selected(), nullptr) << "the selection left with the panel";
  EXPECT_TRUE(DragSteersNow());
  EXPECT_FALSE(engine::Log::CapturedContains("", engine::LogLevel::Error));
}

TEST_F(GameplayDebugPanelTest, ThePanelNeverCoversTheGameOverScreen) {
  Play(At(1) + "key tap F1\n", 3);
  ASSERT_TRUE(menu->IsOpen());
  auto* player = engine::FindObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  GameObject* gameOver = player->gameOverText;
  ASSERT_NE(gameOver, nullptr);
  ASSERT_FALSE(gameOver->activeInHierarchy());
  player->GameOver(true);
  engine->Step();
  EXPECT_TRUE(gameOver->activeInHierarchy());
  EXPECT_FALSE(menu->IsOpen()) << "closed as the run ends";
  Play(At(1) + "key tap F1\n", 3);
  EXPECT_FALSE(menu->IsOpen()) << "and F1 does not open it over the game-over screen";
  menu->Open();
  EXPECT_FALSE(menu->IsOpen());
}

TEST_F(GameplayDebugPanelTest, EachToggleHidesAndShowsItsGroupByKeyboard) {
  menu->Open();
  engine->Step();
  // Each name must be a child of the environment and, with "Toggle" added, an object of the panel:
  // "Sand" pairs with "SandToggle".
  for (const char* group : {"Lights", "Plants", "Rocks", "Fish", "Caustics", "Particles", "Sand"}) {
    SCOPED_TRACE(group);
    GameObject* shown = environment->transform()->Find(group)->gameObject();
    GameObject* toggle = GameObject::Find(std::string(group) + "Toggle");
    ASSERT_NE(toggle, nullptr);
    // Selecting the toggle directly keeps this test independent of the order in which the arrow
    // keys visit the panel.
    engine::EventSystem::current()->SetSelectedGameObject(toggle);
    Play(At(1) + "key tap Return\n", 3);
    EXPECT_FALSE(toggle->GetComponent<engine::Toggle>()->isOn());
    EXPECT_FALSE(shown->activeSelf());
    // The second tap brings the group back, so each round starts from the same state.
    Play(At(1) + "key tap Return\n", 3);
    EXPECT_TRUE(toggle->GetComponent<engine::Toggle>()->isOn());
    EXPECT_TRUE(shown->activeSelf());
  }
}

TEST_F(GameplayDebugPanelTest, ButtonsWorkByMouseWhilePaused) {
  auto* hud = engine::FindObjectOfType<InGameUIManager>();
  ASSERT_NE(hud, nullptr);
  menu->Open();
  hud->OnPauseClicked();
  engine->Step();
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0);
  // The click is played at time scale 0, so the UI must handle input without relying on scaled
  // time.
  Play(ClickOn(GameObject::Find("RocksToggle"), 1), 5);
  EXPECT_FALSE(environment->transform()->Find("Rocks")->gameObject()->activeSelf()) << "a toggle by mouse";
  Play(ClickOn(GameObject::Find("FastButton"), 1), 5);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "Fast leaves the pause alone";
  hud->OnResumeClicked();
  engine->Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), DebugMenu::FAST_TIME_SCALE) << "and runs fast once resumed";
  Play(ClickOn(GameObject::Find("NormalButton"), 1), 5);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), DebugMenu::NORMAL_TIME_SCALE);
  Play(ClickOn(GameObject::Find("ExitButton"), 1), 5);
  EXPECT_FALSE(menu->IsOpen());

  hud->OnPauseClicked();
  menu->Open();
  // The reload destroys this menu, so its id is copied now; `menu` must not be used after the
  // restart.
  const int64_t before = menu->GetInstanceID();
  Play(ClickOn(GameObject::Find("RestartButton"), 1), 6);
  auto* fresh = engine::FindObjectOfType<DebugMenu>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->GetInstanceID(), before) << "the scene was loaded again";
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "GameplayMode");
  EXPECT_FALSE(fresh->IsOpen());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "a fresh run is not paused";
  EXPECT_FALSE(engine::Log::CapturedContains("", engine::LogLevel::Error));
}

}  // namespace
