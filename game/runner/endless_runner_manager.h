// EndlessRunnerManager: the endless track. Lays out the first modules from a pool (the
// children of `modulesRoot`), and each time a module reaches its recycling volume (a box
// trigger on the manager's own object) returns it to the pool and shows a random one a
// module length beyond the farthest. Every collider that enters the volume counts as a
// module root, so the physics layers must let only module roots reach it.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class EndlessRunnerManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(EndlessRunnerManager)

  /// Modules laid out at start in a hand-controller build before its tutorial is passed.
  static constexpr int TUTORIAL_MODULES_COUNT = 18;

  /// The player object (carries the PlayerController).
  engine::GameObject* player = nullptr;
  /// Parent of every module; its direct children are the pool.
  engine::Transform* modulesRoot = nullptr;
  /// Length of one module along z (usually 40).
  float moduleSizeZ = 40;
  /// Modules on the track (usually 6).
  int initialModulesCount = 6;
  /// The module shown most recently (the farthest).
  engine::GameObject* lastModule = nullptr;
  /// Modules not on the track, in the order they were added.
  std::vector<engine::GameObject*> availableModules;

  /// Shows a random pooled module at `instantiatePosition`, its obstacles on or off.
  void ShowNewModule(engine::Vector3 instantiatePosition, bool obstaclesActive);

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  /// A hand-controller build whose tutorial is still to fly; tests may answer for it.
  [[nodiscard]] virtual bool TutorialPending() const;
};
