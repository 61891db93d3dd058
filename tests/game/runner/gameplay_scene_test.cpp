// The shipped gameplay scenes, run headless with the framework started: the track moves and
// recycles, pick-ups and volumes meet through the physics layers, the run ends by oxygen,
// and the game-over scene shows that run's score with a first selected button.
#include <gtest/gtest.h>

#include <set>

#include "game/game_components.h"
#include "game/hud/game_play_gameover_screen.h"
#include "game/hud/in_game_ui_manager.h"
#include "game/hud/view_effects.h"
#include "game/runner/endless_runner_manager.h"
#include "game/runner/player_controller.h"
#include "game/runner/run_summary.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/text.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/game/hud/hud_fixture.h"

namespace {

using namespace engine;

class GameplaySceneTest : public hud_test::ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    RunEvents::OnRunEnded().Add([this](const RunSummary& s) { summaries.push_back(s); });
  }
  void Load(const std::string& scene) {
    ASSERT_TRUE(SceneManager::LoadScene(scene));
    engine->Step();
    engine->Step();
    ASSERT_EQ(SceneManager::GetActiveScene()->name, scene);
  }
  std::vector<RunSummary> summaries;
};

TEST_F(GameplaySceneTest, RunMovesAndRecyclesTheTrackAndEndsByOxygen) {
  Load("GameplayMode");
  auto* player = FindObjectOfType<PlayerController>();
  auto* manager = FindObjectOfType<EndlessRunnerManager>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Error)) << "the scene wakes without errors";
  EXPECT_EQ(manager->availableModules.size(), 12u) << "18 modules, 6 on the track";
  EXPECT_NE(GameObject::FindWithTag("MainCamera"), nullptr);
  ASSERT_NE(GameObject::Find("PlayerJet"), nullptr);
  EXPECT_EQ(GameObject::Find("Player"), player->gameObject());
  GameObject* hint = GameObject::Find("ControlsHint");
  ASSERT_NE(hint, nullptr) << "the first run in normal mode names the controls";
  EXPECT_EQ(hint->GetComponentInChildren<Text>()->text, InGameUIManager::CONTROLS_HINT_TEXT);
  // Out of oxygen well before the first module with obstacles reaches the player.
  player->reduceOxygen = 40;
  player->reduceOxygenLimit = 40;
  player->reduceOxygenIncrease = 0;
  GameObject* first = manager->lastModule;
  const float z = first->transform()->position().z;
  ASSERT_NE(player->handsAnimator, nullptr) << "the jet's hands animator is wired";
  ASSERT_TRUE(engine->RunUntil([&] { return player->oxygen < 35; }, 60 * 30));
  auto* sphere = player->effectSphere ? player->effectSphere->GetComponent<Animator>() : nullptr;
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(sphere->GetBool("oxygenAlert")) << "the effect sphere pulses while oxygen is low";
  auto* barPanel = FindObjectOfType<InGameUIManager>()->normalOxygenBar->transform()->parent()->gameObject();
  EXPECT_TRUE(barPanel->GetComponent<Animator>()->GetBool("oxygenBarAlert"));
  GameObject* low = FindObjectOfType<InGameUIManager>()->normalOxygenLow;
  ASSERT_NE(low, nullptr) << "the bar says why it pulses";
  EXPECT_TRUE(low->activeInHierarchy());
  EXPECT_EQ(low->GetComponentInChildren<Text>()->text, "Low oxygen!");
  ASSERT_TRUE(engine->RunUntil([&] { return player->gameOver; }, 60 * 30));
  EXPECT_LT(first->transform()->position().z, z - 20) << "modules move towards the player";
  EXPECT_GE(player->ModulesPassed(), 1) << "the recycling volume met module roots";
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].cause, "oxygen") << summaries[0].seconds << " s, oxygen pick-ups " << summaries[0].oxygen << " boosts " << summaries[0].boosts << " modules " << summaries[0].modulesPassed;
  EXPECT_EQ(summaries[0].levelId, "GameplayMode");
  EXPECT_EQ(summaries[0].mode, "normal");
  auto* hud = FindObjectOfType<InGameUIManager>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->normalScore->text, "Score:\n" + std::to_string(summaries[0].score));
  EXPECT_TRUE(GameObject::Find("GameOverText") != nullptr);

  engine->RunFor(2.2);
  ASSERT_EQ(SceneManager::GetActiveScene()->name, "GamePlayGameOver");
  auto* screen = FindObjectOfType<GamePlayGameoverScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->summaryScore->text, std::to_string(summaries[0].score));
  EXPECT_EQ(screen->summaryHighScore->text, std::to_string(PlayerPrefs::GetInt("highScore", 0)));
  ASSERT_NE(EventSystem::current(), nullptr);
  ASSERT_NE(EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject()->name, "RetryButton");
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Error));
}

// The shipped scene wires what a crash shows: the flash and vignette on the camera, the
// bubbles at the nose, and the jet that tumbles before it goes.
TEST_F(GameplaySceneTest, ACrashInTheShippedSceneFlashesAndTheJetTumblesBeforeItGoes) {
  Load("GameplayMode");
  auto* player = FindObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->viewEffects, nullptr);
  ASSERT_NE(player->crashBurst, nullptr);
  EXPECT_EQ(player->viewEffects->transform()->parent(), player->playerCam) << "on the camera, so both eyes see it";
  engine->RunFor(1);
  GameObject* nose = GameObject::Find("FrontCollider");
  ASSERT_NE(nose, nullptr);
  player->OnObstacleHit(ColliderType::FrontCollider, nose->GetComponent<Collider>());
  EXPECT_GT(player->viewEffects->FlashAlpha(), 0);
  EXPECT_TRUE(player->crashBurst->isPlaying());
  engine->RunFor(0.5);
  EXPECT_TRUE(player->playerJet->gameObject()->activeSelf()) << "tumbling";
  EXPECT_GT(player->crashBurst->particleCount(), 20);
  engine->RunFor(0.6);
  EXPECT_FALSE(player->playerJet->gameObject()->activeSelf());
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Error));
  engine->RunFor(1.1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "GamePlayGameOver") << "2 s after the end, as before";
}

// Relies on SetUp resetting the game's process state, since the last score is kept per process and
// another test may have finished a run before this one.
TEST_F(GameplaySceneTest, GameOverSceneOpenedWithoutARunShowsZero) {
  Load("GamePlayGameOver");
  auto* screen = FindObjectOfType<GamePlayGameoverScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->summaryScore->text, "0");
  EXPECT_EQ(screen->summaryHighScore->text, "0");
  EXPECT_NE(GameObject::Find("AdCube"), nullptr);
  EXPECT_NE(GameObject::Find("MenuButton"), nullptr);
}

// A big prefab (a damaged content copy had one with 50,000 children) must not slow every
// frame down: what the scenes' components look up each frame is found once and kept, so a
// running frame searches no objects at all, whatever the scene holds.
TEST_F(GameplaySceneTest, FramesOfTheShippedScenesSearchNoObjectsBesideABigPrefab) {
  for (const char* scene : {"MainMenu", "GameplayMode", "GamePlayGameOver", "ExperienceReef", "ExperienceDeep"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    GameObject* big = GameObject::Create("BigPrefab");
    for (int i = 0; i < 5000; ++i) GameObject::Create("Part", big);
    engine->Run(30);
    const uint64_t before = engine->ObjectsSearched();
    engine->Run(60);
    EXPECT_EQ(engine->ObjectsSearched() - before, 0u) << "objects searched in 60 frames";
    EXPECT_EQ(SceneManager::GetActiveScene()->name, scene) << "the scene stayed up while measured";
  }
}

TEST_F(GameplaySceneTest, FramesOfAVRRunSearchNoObjectsBesideABigPrefab) {
  LoadGameplay(true);
  GameObject* big = GameObject::Create("BigPrefab");
  for (int i = 0; i < 5000; ++i) GameObject::Create("Part", big);
  engine->Run(30);
  const uint64_t before = engine->ObjectsSearched();
  engine->Run(60);
  EXPECT_EQ(engine->ObjectsSearched() - before, 0u) << "objects searched in 60 frames";
  EXPECT_FALSE(FindObjectOfType<PlayerController>()->gameOver);
}

}  // namespace
