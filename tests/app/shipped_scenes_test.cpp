// Every scene of the build list, as shipped, loads with the program's components registered.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/ads/ads_components.h"
#include "framework/core/core_components.h"
#include "framework/core/services_components.h"
#include "framework/core/process_state.h"
#include "framework/privacy/privacy_components.h"
#include "game/game_components.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/support/temp_folder.h"

using namespace engine;

TEST(ShippedScenes, EveryBuildListSceneLoadsWithoutErrors) {
  engine::testing::TempFolder data;
  // Data and preferences go to a temporary folder, so the test neither reads nor changes those of
  // the user who runs it.
  Paths::SetDataFolder(data.Path());
  PlayerPrefs::UseFile(Paths::Join(data.Path(), "prefs.json"));
  // All registrations come before the first load, because the scenes are built from these
  // components.
  Veyra::RegisterCoreComponents();
  Veyra::RegisterServicesComponents();
  Veyra::RegisterPrivacyComponents();
  Veyra::RegisterAdsComponents();
  RegisterGameComponents();
  {
    // The inner block destroys the engine before the process-wide state is reset below.
    Engine engine;
    // Scenes with menus read input as the program does: through the input system, configured.
    InstallRuntimeSystems(engine);
    ASSERT_TRUE(engine.System<InputSystem>().input().LoadConfig(InputConfig::DefaultPath()));
    Log::BeginCapture();
    BuildList list = BuildList::Load();
    // With an empty list the loop would check nothing and the test would still pass.
    ASSERT_GT(list.size(), 0);
    SceneManager::SetBuildList(list);
    for (int i = 0; i < list.size(); ++i) {
      // The scene is looked up only after a step has followed the load request. The null check has
      // to stay an ASSERT, since the next line dereferences the result.
      ASSERT_TRUE(SceneManager::LoadScene(i));
      engine.Step();
      ASSERT_NE(SceneManager::GetSceneByBuildIndex(i), nullptr) << list.At(i)->name;
      EXPECT_GT(SceneManager::GetSceneByBuildIndex(i)->rootCount(), 0u) << list.At(i)->name;
    }
    // The capture began before the build list was read, so this one check covers the list and all
    // the scenes.
    EXPECT_FALSE(Log::CapturedContains("", LogLevel::Error)) << "no errors in the shipped scenes";
    Log::EndCapture();
  }
  Veyra::ResetProcessState();
  ResetGameProcessState();
  PlayerPrefs::Reset();
}
