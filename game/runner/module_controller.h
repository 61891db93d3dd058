// ModuleController: one track module. Moves the module towards the player at the player's
// speed and, each time the module is shown, decides which pick-ups it carries and where:
// oxygen on every second module shown, a coin by chance, then a magnet or else a boost by
// chance. A hidden module hides its pick-ups, so it comes back empty. Shown open (the track
// decides, see EndlessRunnerManager), it puts its coin and oxygen at the points the track
// gives instead of on its markers.
// Children by index: 0 oxygen, 1 oxygen markers, 2 coin, 3 coin markers, 4 magnet, 5 boost,
// 6 obstacles. A marker container must hold at least one marker besides itself.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class PlayerController;

class ModuleController : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ModuleController)

  /// Child index of the obstacle container.
  static constexpr size_t OBSTACLES_CHILD = 6;

  /// Source of speed and pick-up chances (set in the scene).
  PlayerController* player = nullptr;
  /// Children 0, 2, 4 and 5, taken when the module is created.
  engine::GameObject* oxygenPowerup = nullptr;
  engine::GameObject* coinPowerup = nullptr;
  engine::GameObject* magnetPowerup = nullptr;
  engine::GameObject* boostPowerup = nullptr;
  /// The active transforms under child 1 and child 3: the container first, then its descendants.
  std::vector<engine::Transform*> oxygenPositions;
  std::vector<engine::Transform*> coinPositions;
  /// (0, 0, -speed), set every frame.
  engine::Vector3 translationVector{};
  /// The player's difficulty level from which the track shows this module with its
  /// obstacles; at lower levels it comes open (usually 0: always with them).
  int obstacleLevel = 0;
  /// The module came open the last time it was shown.
  bool shownOpen = false;

  /// The next time it is shown it comes open: its coin and oxygen (when it gets them) at
  /// these world points.
  void PrepareOpen(engine::Vector3 coinAt, engine::Vector3 oxygenAt);
  /// The next time it is shown its pick-ups go on its markers (the usual way).
  void PrepareWithMarkers();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  // Moves `pickup` to a random marker (never the container itself) and shows it.
  void PlaceAtRandomMarker(engine::GameObject* pickup, const std::vector<engine::Transform*>& markers,
                           const char* what);
  void Move();
  bool reportedNoPlayer_ = false;
  engine::Vector3 openCoinAt_{}, openOxygenAt_{};
  int64_t shownFrame_ = 0;
};
