// InputManager: the input-mapping package in a scene. While one is enabled, every frame,
// right after the engine latched the frame's Input (before any Update), it raises its
// input-source update event (code feeding custom controllers does it there) and then
// evaluates every player's actions, so game code reads the frame's values from Update on.
// Players, controllers and actions come from Configure(); without it there are no players.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/sdk/input/input_map.h"
#include "platform/sdk/input/player.h"

namespace engine {
class InputState;
}

namespace sdk::input {

class InputManager final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(InputManager)

  /// The first enabled manager in the loaded scenes, or null (the package is then absent).
  /// No search per call: the answer is kept until a manager is enabled, disabled or destroyed.
  [[nodiscard]] static InputManager* Find();

  /// Rebuilds the players from `config`: player 0 gets the keyboard, the joysticks and the
  /// custom controller (when the config tags one).
  void Configure(InputMapConfig config);
  [[nodiscard]] const InputMapConfig& Config() const { return config_; }

  /// The player with `id`, or null.
  [[nodiscard]] Player* GetPlayer(int id) const;
  [[nodiscard]] int PlayerCount() const { return static_cast<int>(players_.size()); }

  /// Subscribes to the input-source update event; returns an id (never 0) for the removal.
  int AddInputSourceUpdateListener(std::function<void()> listener);
  /// Unsubscribes; false when the id is not subscribed.
  bool RemoveInputSourceUpdateListener(int id);

  /// One update: the event, then the players' actions from `state` (the frame does it).
  void UpdateInputSources(const engine::InputState& state);

  void OnEnable() override;
  void OnDisable() override;

 private:
  InputMapConfig config_;
  std::vector<std::unique_ptr<Player>> players_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
};

}  // namespace sdk::input
