// Benchmarks of the shipped "GameplayMode": a scratch data folder, the assets found from
// the source tree when the usual lookup finds none, and the scene loaded with its run kept
// going (no oxygen drain, hit volumes that report to nobody), so every timed frame flies on.
#pragma once
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "framework/core/core_components.h"
#include "game/runner/hit_collider_script.h"
#include "game/runner/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"

namespace bench {

/// Preferences in a scratch folder named `name`; the source tree's assets when none are found.
inline void UseScratchDataAndAssets(const std::string& name) {
  const std::string data = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::create_directories(data);
  engine::Paths::SetDataFolder(data);
  engine::PlayerPrefs::UseFile(engine::Paths::Join(data, "prefs.json"));
  if (!std::filesystem::exists(engine::Paths::Join(engine::Paths::AssetsFolder(), "scenes/build-list.json")))
    engine::Paths::SetAssetsFolder((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
}

/// Loads "GameplayMode" into `engine` and keeps its run going; null (the benchmark skipped) when it cannot.
inline PlayerController* LoadGameplayKeptGoing(engine::Engine& engine, benchmark::State& state) {
  Veyra::RegisterCoreComponents();  // the scene's VR viewer, reticle and gaze buttons
  engine::SceneManager::SetBuildList(engine::BuildList::Load());
  if (!engine::SceneManager::LoadScene("GameplayMode")) {
    state.SkipWithError("GameplayMode did not load");
    return nullptr;
  }
  engine.Run(2);
  auto* player = engine::FindObjectOfType<PlayerController>();
  if (!player) {
    state.SkipWithError("no PlayerController in GameplayMode");
    return nullptr;
  }
  player->reduceOxygen = 0;
  player->reduceOxygenIncrease = 0;
  for (HitColliderScript* h : engine::FindObjectsOfType<HitColliderScript>()) h->player = nullptr;
  return player;
}

}  // namespace bench
