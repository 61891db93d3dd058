// What the game does when a scene cannot load: back to a fresh menu that says why while a
// player is at the window, or the end of the run with code 1 where the menu cannot go on
// (the menu itself, a scene before it was first reached) or nobody reads it (headless).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/flow/scene_load_failure.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/support/temp_folder.h"

namespace {

class SceneLoadFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.Path() + "/scenes");
    for (const char* name : {"Start", "MainMenu", "GameplayMode"})
      engine::testing::WriteFile(folder.File(std::string("scenes/") + name + ".scene.json"),
                                 std::string(R"({ "name": ")") + name + R"(", "objects": [ { "name": "In )" + name +
                                     R"(" } ] })");
    savedAssets = engine::Paths::AssetsFolder();
    engine::Paths::SetAssetsFolder(folder.Path());
    engine::Resources::ClearCache();
    engine::SceneManager::SetBuildList(List());
    engine::Log::BeginCapture();
  }
  void TearDown() override {
    engine::Log::EndCapture();
    // The assets folder is the process's: the next test (in any order) finds the shipped one.
    engine::Paths::SetAssetsFolder(savedAssets);
    engine::Resources::ClearCache();
  }

  static engine::BuildList List() {
    engine::BuildList list;
    for (const char* name : {"Start", "MainMenu", "GameplayMode", "GamePlayGameOver"})
      list.Add(name, std::string("scenes/") + name + ".scene.json");  // no GamePlayGameOver file
    return list;
  }

  std::string Active() const { return engine.ActiveScene() ? engine.ActiveScene()->name : ""; }
  void Load(const std::string& scene) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    engine.Step();
    ASSERT_EQ(Active(), scene);
  }
  void Break(const std::string& scene, const std::string& text) {
    engine::testing::WriteFile(folder.File("scenes/" + scene + ".scene.json"), text);
  }

  engine::testing::TempFolder folder;
  std::string savedAssets;
  engine::Engine engine;
};

TEST_F(SceneLoadFailureTest, WithAPlayerALevelOrScreenThatFailsGoesBackToTheMenuWithTheCause) {
  SceneLoadFailure& handling = SceneLoadFailure::Install(false);
  Load("MainMenu");
  Break("GameplayMode", "{ \"name\": ");
  (void)engine::SceneManager::LoadScene("GameplayMode");
  engine.Run(3);
  EXPECT_FALSE(engine.QuitRequested());
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_TRUE(handling.FatalCause().empty());
  const std::string notice = SceneLoadFailure::TakeMenuNotice();
  EXPECT_EQ(notice.rfind("Cannot load the level: scenes/GameplayMode.scene.json: parse error at line 1", 0), 0u) << notice;
  EXPECT_EQ(SceneLoadFailure::TakeMenuNotice(), "") << "said once";

  // From the run: the game-over screen is missing; back to the menu again.
  Break("GameplayMode", R"({ "name": "GameplayMode", "objects": [] })");
  Load("GameplayMode");
  (void)engine::SceneManager::LoadScene("GamePlayGameOver");
  engine.Run(3);
  EXPECT_FALSE(engine.QuitRequested());
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_EQ(SceneLoadFailure::TakeMenuNotice(),
            "Cannot load the game-over screen: scenes/GamePlayGameOver.scene.json does not exist");
}

TEST_F(SceneLoadFailureTest, TheRunEndsWithCode1WhereTheMenuCannotGoOnOrNobodyReadsIt) {
  struct Case {
    const char* name;
    bool endRunOnAnyFailure;
    bool menuFirst;        // the menu was reached before the failure
    const char* failing;   // the scene whose file is broken
    const char* cause;
  } cases[] = {
      {"before the menu", false, false, "Start", "the scene 'Start' cannot load: scenes/Start.scene.json: "},
      {"the menu itself", false, true, "MainMenu", "the scene 'MainMenu' cannot load: scenes/MainMenu.scene.json: "},
      {"a level, headless", true, true, "GameplayMode",
       "the scene 'GameplayMode' cannot load: scenes/GameplayMode.scene.json: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine run;
    engine::Engine::Scope in(run);
    engine::SceneManager::SetBuildList(List());
    SceneLoadFailure& handling = SceneLoadFailure::Install(c.endRunOnAnyFailure);
    if (c.menuFirst) {
      ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
      run.Step();
    }
    Break(c.failing, "[1, 2]");
    (void)engine::SceneManager::LoadScene(c.failing);
    run.Run(3);
    EXPECT_TRUE(run.QuitRequested());
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_EQ(handling.FatalCause().rfind(c.cause, 0), 0u) << handling.FatalCause();
    EXPECT_TRUE(engine::Log::CapturedContains(handling.FatalCause(), engine::LogLevel::Error));
    EXPECT_EQ(SceneLoadFailure::TakeMenuNotice(), "");
    Break(c.failing, std::string(R"({ "name": ")") + c.failing + R"(", "objects": [] })");
  }
}

}  // namespace
