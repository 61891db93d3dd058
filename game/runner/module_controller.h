// ModuleController: one track module. Moves the module towards the player at the player's
// speed and, each time the module is shown, decides which pick-ups it carries and where:
// oxygen on every second module shown, a coin by chance, then a magnet or else a boost by
// chance. A hidden module hides its pick-ups, so it comes back empty.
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
  int64_t shownFrame_ = 0;
};
