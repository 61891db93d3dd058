// Two engines in one process run two games side by side: each its own scene, settings,
// preferences, framework root, clock and run listeners, with nothing crossing between them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/ads/ads_components.h"
#include "framework/core/core_components.h"
#include "framework/core/core_settings.h"
#include "framework/core/process_state.h"
#include "framework/core/services_components.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/privacy/privacy_components.h"
#include "game/flow/application_model.h"
#include "game/game_components.h"
#include "game/runner/run_summary.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "stereo/stereo_components.h"
#include "tests/app/program_components.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

// One game: its engine, its data folder (settings asset and preferences) and what it saw.
struct Game {
  explicit Game(const std::string& who) : name(who) {
    Engine::Scope in(engine);
    InstallRuntimeSystems(engine, HttpNetwork());
    EXPECT_TRUE(engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath()));
    PlayerPrefs::UseFile(data.File("prefs.json"));
    engine::testing::WriteFile(data.File("CoreSettings.json"),
                               R"({ "appVersion": "1.0", "appID": "com.veyra.)" + who +
                                   R"(", "currentBuildProfile": "test", "buildProfiles": [ { "name": "test",
                                   "defaultVariables": [ {"name": "who", "value": ")" +
                                   who + R"("} ] } ] })");
    Veyra::CoreSettings::UseFile(data.File("CoreSettings.json"));
    Veyra::VyApi::OnInitComplete().Add([this](bool done) { started = done; });
    RunEvents::OnRunEnded().Add([this](const RunSummary& run) {
      ++runsEnded;
      lastScore = run.score;
    });
    GameObject* root = GameObject::Create("Veyra");
    root->SetActive(false);
    root->AddComponent<Veyra::VyApi>()->actionReady = Veyra::ActionReady::Nothing;
    root->SetActive(true);
  }

  std::string name;
  engine::testing::TempFolder data;
  Engine engine;
  bool started = false;
  int runsEnded = 0;
  int lastScore = -1;
};

}  // namespace

TEST(TwoGames, RunSideBySideWithTheirOwnScenesSettingsAndPreferences) {
  app::testing::RegisterProgramComponents();
  Log::BeginCapture();
  {
    auto a = std::make_unique<Game>("a");
    auto b = std::make_unique<Game>("b");
    EXPECT_EQ(Engine::CurrentOrNull(), nullptr) << "two engines, none entered";

    // Both frameworks start, frame by frame in turn.
    for (int i = 0; i < 60 * 30 && !(a->started && b->started); ++i) {
      a->engine.Step();
      b->engine.Step();
    }
    ASSERT_TRUE(a->started);
    ASSERT_TRUE(b->started);

    // Each plays its own scene: a run in one, the menu in the other.
    for (Game* g : {a.get(), b.get()}) {
      Engine::Scope in(g->engine);
      SceneManager::SetBuildList(BuildList::Load());
      ASSERT_TRUE(SceneManager::LoadScene(g == a.get() ? "GameplayMode" : "MainMenu"));
    }
    // The run goes on untouched until oxygen ends it (no one steers); the menu waits.
    for (int i = 0; i < 60 * 120 && a->runsEnded == 0; ++i) {
      a->engine.Step();
      b->engine.Step();
    }
    b->engine.Run(10);  // and the menu's clock runs ahead of the run's

    {
      Engine::Scope in(a->engine);
      EXPECT_EQ(SceneManager::GetActiveScene()->name, "GameplayMode");
      EXPECT_EQ(Veyra::VyApi::Settings()->GetVariable("who", ""), "a");
      EXPECT_EQ(&Veyra::VyApi::_instance()->engine(), &a->engine);
      EXPECT_EQ(Time::frameCount(), a->engine.clock().FrameCount());
      EXPECT_EQ(PlayerPrefs::FilePath(), a->data.File("prefs.json"));
      PlayerPrefs::SetString("only-in", "a");
      ApplicationModel::nextScene() = "ExperienceReef";
    }
    {
      Engine::Scope in(b->engine);
      EXPECT_EQ(SceneManager::GetActiveScene()->name, "MainMenu");
      EXPECT_EQ(Veyra::VyApi::Settings()->GetVariable("who", ""), "b");
      EXPECT_EQ(&Veyra::VyApi::_instance()->engine(), &b->engine);
      EXPECT_EQ(Time::frameCount(), b->engine.clock().FrameCount());
      EXPECT_EQ(Time::frameCount(), a->engine.clock().FrameCount() + 10);
      EXPECT_EQ(PlayerPrefs::FilePath(), b->data.File("prefs.json"));
      EXPECT_FALSE(PlayerPrefs::HasKey("only-in")) << "the other game's preference";
      EXPECT_FALSE(PlayerPrefs::HasKey("highScore")) << "the other game's high score";
      EXPECT_TRUE(ApplicationModel::nextScene().empty()) << "the other game's destination";
      EXPECT_TRUE(PlayerPrefs::Save());
    }
    ASSERT_EQ(a->runsEnded, 1) << "the run ended by itself within two minutes";
    EXPECT_EQ(b->runsEnded, 0) << "a run ended in one game is not the other's";
    {
      Engine::Scope in(a->engine);
      EXPECT_EQ(PlayerPrefs::GetInt("highScore", -1), a->lastScore) << "stored by the run at once";
      EXPECT_TRUE(PlayerPrefs::Save());
    }
    // On disk too, each file holds its own game's values only.
    const std::string onDiskA = engine::testing::ReadFile(a->data.File("prefs.json"));
    const std::string onDiskB = engine::testing::ReadFile(b->data.File("prefs.json"));
    EXPECT_NE(onDiskA.find("highScore"), std::string::npos);
    EXPECT_NE(onDiskA.find("only-in"), std::string::npos);
    EXPECT_EQ(onDiskB.find("highScore"), std::string::npos);
    EXPECT_EQ(onDiskB.find("only-in"), std::string::npos);

    // One game ends; the other plays on as the only engine.
    a.reset();
    EXPECT_EQ(Engine::CurrentOrNull(), &b->engine);
    b->engine.Run(30);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "MainMenu");
    EXPECT_EQ(Veyra::VyApi::Settings()->GetVariable("who", ""), "b");
  }
  std::string errors;
  for (const LogEntry& e : Log::Captured())
    if (e.level == LogLevel::Error) errors += "[" + e.tag + "] " + e.text + "\n";
  EXPECT_TRUE(errors.empty()) << errors;
  Log::EndCapture();
  Veyra::ResetProcessState();
  PlayerPrefs::Reset();
}
