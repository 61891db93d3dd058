// Every scene of the build list, as shipped, loads with the program's components registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "framework/ads/ads_components.h"
#include "framework/core/core_components.h"
#include "framework/core/services_components.h"
#include "framework/core/process_state.h"
#include "framework/privacy/privacy_components.h"
#include "game/game_components.h"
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
#include "platform/engine/scene/prefab.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_manager.h"
#include "stereo/stereo_components.h"
#include "tests/app/program_components.h"
#include "tests/support/temp_folder.h"

using namespace engine;

TEST(ShippedScenes, EveryBuildListSceneLoadsWithoutErrors) {
  engine::testing::TempFolder data;
  Paths::SetDataFolder(data.Path());
  PlayerPrefs::UseFile(Paths::Join(data.Path(), "prefs.json"));
  app::testing::RegisterProgramComponents();
  {
    Engine engine;
    // Scenes with menus read input as the program does: through the input system, configured.
    InstallRuntimeSystems(engine, HttpNetwork());
    ASSERT_TRUE(engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath()));
    Log::BeginCapture();
    BuildList list = BuildList::Load();
    ASSERT_GT(list.size(), 0);
    SceneManager::SetBuildList(list);
    for (int i = 0; i < list.size(); ++i) {
      ASSERT_TRUE(SceneManager::LoadScene(i));
      engine.Step();
      ASSERT_NE(SceneManager::GetSceneByBuildIndex(i), nullptr) << list.At(i)->name;
      EXPECT_GT(SceneManager::GetSceneByBuildIndex(i)->rootCount(), 0u) << list.At(i)->name;
      // Its first frame (Start) runs too; a scene that moves on by itself (the ad detour) may
      // ask for another scene there, which the next load replaces.
      engine.Step();
    }
    std::string errors;
    for (const LogEntry& e : Log::Captured())
      if (e.level == LogLevel::Error) errors += "[" + e.tag + "] " + e.text + "\n";
    EXPECT_TRUE(errors.empty()) << "no errors in the shipped scenes:\n" << errors;
    Log::EndCapture();
  }
  Veyra::ResetProcessState();
  PlayerPrefs::Reset();
}

// Every prefab, made on its own at run time, has the references its components require
// wired inside it (scenes are checked above: a missing one is an error line there too).
TEST(ShippedScenes, EveryPrefabMadeOnItsOwnHasItsRequiredReferences) {
  engine::testing::TempFolder data;
  Paths::SetDataFolder(data.Path());
  PlayerPrefs::UseFile(Paths::Join(data.Path(), "prefs.json"));
  app::testing::RegisterProgramComponents();
  std::vector<std::string> prefabs;
  const std::filesystem::path root = Paths::AssetsFolder();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "prefabs"))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      prefabs.push_back(std::filesystem::relative(entry.path(), root).generic_string());
  std::sort(prefabs.begin(), prefabs.end());
  ASSERT_GT(prefabs.size(), 5u);
  {
    Engine engine;
    InstallRuntimeSystems(engine, HttpNetwork());
    ASSERT_TRUE(engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath()));
    Log::BeginCapture();
    for (const std::string& path : prefabs) {
      std::shared_ptr<const Prefab> prefab = Resources::LoadPrefab(path);
      ASSERT_NE(prefab, nullptr) << path;
      EXPECT_NE(prefab->Instantiate(), nullptr) << path;
    }
    engine.Step();
    std::string reports;
    for (const LogEntry& e : Log::Captured())
      if (e.level == LogLevel::Error && e.text.find(" needs '") != std::string::npos) reports += e.text + "\n";
    EXPECT_TRUE(reports.empty()) << "every required reference is wired inside its prefab:\n" << reports;
    Log::EndCapture();
  }
  Veyra::ResetProcessState();
  PlayerPrefs::Reset();
}
