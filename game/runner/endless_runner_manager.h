// EndlessRunnerManager: the endless track. Lays out the first modules from a pool (the
// children of `modulesRoot`), and each time a module reaches its recycling volume (a box
// trigger on the manager's own object) returns it to the pool and shows a random one a
// module length beyond the farthest. Every collider that enters the volume counts as a
// module root, so the physics layers must let only module roots reach it.
// A run can open gently (all off by default, set in the scene): its first
// `openModulesCount` modules come open, without obstacles and with their coin and oxygen on
// the open line, a slow sway across the track that starts straight ahead of the player; after
// them a module brings its obstacles only from its own `obstacleLevel` on (the player's
// difficulty level when it is shown) and comes open before that, so obstacles ramp in
// over the first levels, the gentlest first.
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
  /// Modules at the start of a run, the start layout's included, that come open (usually 0).
  int openModulesCount = 0;
  /// How far the open line sways to either side of the track's middle, in units (usually 3:
  /// beyond the reach of a jet that never steers).
  float openLineSway = 3;
  /// Length along z of one whole sway of the open line (usually 240: six modules).
  float openLineLength = 240;
  /// World height of the open line (usually 2.7: where the jet flies at start).
  float openLineHeight = 2.7f;

  /// The open line's point `distance` units ahead of where the player starts (x and y).
  [[nodiscard]] engine::Vector2 OpenLinePoint(float distance) const;

  /// Shows a random pooled module at `instantiatePosition`, its obstacles on or off.
  void ShowNewModule(engine::Vector3 instantiatePosition, bool obstaclesActive);

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  /// A hand-controller build whose tutorial is still to fly; tests may answer for it.
  [[nodiscard]] virtual bool TutorialPending() const;

 private:
  // The player's difficulty level now (no player: no ramp).
  [[nodiscard]] int PlayerLevel() const;
  int shownCount_ = 0;         // modules shown this run: the next one's index along the track
  float firstDistance_ = 0;    // distance from the player's start to the first module's middle
};
