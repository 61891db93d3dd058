#include "game/runner/endless_runner_manager.h"

#include "game/runner/daydream_tutorial.h"
#include "game/runner/game_services.h"
#include "game/runner/module_controller.h"
#include "game/runner/player_controller.h"
#include <climits>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"

namespace {
constexpr const char* TAG = "runner";
constexpr float TWO_PI = 6.28318530718f;
}  // namespace

bool EndlessRunnerManager::TutorialPending() const {
  return GameServices::IsDaydreamBuild() && !DaydreamTutorial::IsTutorialPassed();
}

void EndlessRunnerManager::Start() {
  if (TutorialPending()) initialModulesCount = TUTORIAL_MODULES_COUNT;
  const float first = (moduleSizeZ - moduleSizeZ * static_cast<float>(initialModulesCount)) * 0.5f;
  auto* volume = GetComponent<engine::Collider>();
  const float depth = volume ? volume->bounds().size().z : 0.0f;
  transform()->set_position({0, 0, first - 1.5f * moduleSizeZ - 0.5f * depth});
  engine::Physics::MarkTeleported(gameObject());
  const float playerZ = first - moduleSizeZ + moduleSizeZ * static_cast<float>(initialModulesCount) * 0.5f;
  firstDistance_ = first - playerZ;
  shownCount_ = 0;
  if (player) {
    engine::Vector3 p = player->transform()->position();
    player->transform()->set_position({p.x, p.y, playerZ});
  } else {
    engine::Log::Error(TAG, "EndlessRunnerManager has no player");
  }

  availableModules.clear();
  if (modulesRoot) {
    for (size_t i = 0; i < modulesRoot->childCount(); ++i) {
      engine::GameObject* module = modulesRoot->GetChild(i)->gameObject();
      // A module left shown in the scene would sit outside the pool and the track's count.
      if (module->activeSelf()) module->SetActive(false);
      availableModules.push_back(module);
    }
  } else {
    engine::Log::Error(TAG, "EndlessRunnerManager has no modulesRoot");
  }
  if (static_cast<int>(availableModules.size()) < initialModulesCount)
    engine::Log::Error(TAG, "the track pool holds " + std::to_string(availableModules.size()) +
                                " modules, fewer than the " + std::to_string(initialModulesCount) + " laid out");
  for (int i = 0; i < initialModulesCount; ++i)
    ShowNewModule({0, 0, first + moduleSizeZ * static_cast<float>(i)}, false);
}

int EndlessRunnerManager::PlayerLevel() const {
  auto* controller = player ? player->GetComponent<PlayerController>() : nullptr;
  return controller ? controller->currentLevel : INT_MAX;
}

engine::Vector2 EndlessRunnerManager::OpenLinePoint(float distance) const {
  const float length = openLineLength > 0 ? openLineLength : moduleSizeZ;
  return {openLineSway * std::sin(TWO_PI * distance / length), openLineHeight};
}

void EndlessRunnerManager::ShowNewModule(engine::Vector3 instantiatePosition, bool obstaclesActive) {
  if (availableModules.empty()) {
    engine::Log::Error(TAG, "no module left in the pool; the track gets no new module");
    return;
  }
  const int index = engine::Random::Range(0, static_cast<int>(availableModules.size()));
  engine::GameObject* module = availableModules[static_cast<size_t>(index)];
  auto* controller = module->GetComponent<ModuleController>();
  // Open: one of the run's first modules, or one whose obstacles the level has not reached.
  const bool open = controller && (shownCount_ < openModulesCount ||
                                   (obstaclesActive && controller->obstacleLevel > PlayerLevel()));
  if (controller) {
    if (open) {
      // The coin a quarter module before the middle, the oxygen a quarter after it, on the line.
      const float middle = firstDistance_ + moduleSizeZ * static_cast<float>(shownCount_);
      const float quarter = 0.25f * moduleSizeZ;
      const engine::Vector2 coin = OpenLinePoint(middle - quarter), oxygen = OpenLinePoint(middle + quarter);
      controller->PrepareOpen({coin.x, coin.y, instantiatePosition.z - quarter},
                              {oxygen.x, oxygen.y, instantiatePosition.z + quarter});
    } else {
      controller->PrepareWithMarkers();
    }
  }
  module->transform()->set_position(instantiatePosition);
  engine::Physics::MarkTeleported(module);
  module->SetActive(true);
  if (engine::GameObject* obstacles = module->GetChild(ModuleController::OBSTACLES_CHILD))
    obstacles->SetActive(obstaclesActive && !open);
  lastModule = module;
  availableModules.erase(availableModules.begin() + index);
  ++shownCount_;
}

void EndlessRunnerManager::OnTriggerEnter(engine::Collider& other) {
  auto* controller = player ? player->GetComponent<PlayerController>() : nullptr;
  if (controller) controller->OnModulePassed();
  engine::GameObject* module = other.gameObject();
  module->SetActive(false);
  // Returned before the draw below, so even a pool that was empty has a module to give, and the
  // same one may come straight back.
  availableModules.push_back(module);
  // Read at the time of contact because the modules move: if the last one has come to z = 98.5,
  // the new one goes to 138.5.
  const engine::Vector3 last = lastModule ? lastModule->transform()->position() : engine::Vector3{};
  ShowNewModule(last + engine::Vector3{0, 0, moduleSizeZ}, !(controller && controller->boostActive));
}

void EndlessRunnerManager::VisitFields(engine::FieldVisitor& v) {
  v.Required("player", player);
  v.Required("modulesRoot", modulesRoot);
  v.Field("moduleSizeZ", moduleSizeZ);
  v.Field("initialModulesCount", initialModulesCount);
  v.Field("lastModule", lastModule);
  v.Field("openModulesCount", openModulesCount);
  v.Field("openLineSway", openLineSway);
  v.Field("openLineLength", openLineLength);
  v.Field("openLineHeight", openLineHeight);
}
