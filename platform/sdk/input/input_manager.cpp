#include "platform/sdk/input/input_manager.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/input/input.h"

namespace sdk::input {
namespace {

// Runs the enabled managers once a frame, after the engine's input systems latched Input,
// and answers Find: UI input modules ask for the manager several times a frame, so the
// answer is kept until a manager is enabled, disabled or destroyed.
class InputManagerSystem final : public engine::EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return -80; }
  void OnFrameBegin() override {
    static const engine::InputState neutral;
    engine::Input* in = engine::Input::Current();
    // A copy: a listener may enable or disable a manager.
    std::vector<InputManager*> now = managers;
    for (InputManager* m : now)
      if (std::find(managers.begin(), managers.end(), m) != managers.end())
        m->UpdateInputSources(in ? in->State() : neutral);
  }
  void OnComponentDestroyed(engine::Component* c) override { Remove(c); }
  void Add(InputManager* m) {
    if (std::find(managers.begin(), managers.end(), m) != managers.end()) return;
    managers.push_back(m);
    found = nullptr;
  }
  void Remove(const engine::Component* c) {
    managers.erase(std::remove(managers.begin(), managers.end(), c), managers.end());
    if (found == c) found = nullptr;
  }
  InputManager* First() {
    if (found && found->IsAlive()) return found;
    found = nullptr;
    // Only enabled managers on active objects are listed; one waiting to be destroyed is not
    // found. Of several, the first in the scenes' order, as a search would give.
    size_t alive = 0;
    for (InputManager* m : managers)
      if (m->IsAlive()) {
        found = m;
        ++alive;
      }
    if (alive > 1) {
      found = nullptr;
      for (InputManager* m : engine::FindObjectsOfType<InputManager>())
        if (m->isActiveAndEnabled()) {
          found = m;
          break;
        }
    }
    return found;
  }
  std::vector<InputManager*> managers;
  InputManager* found = nullptr;  // First()'s answer until the list changes
};

}  // namespace

InputManager* InputManager::Find() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  auto* sys = e ? e->FindSystem<InputManagerSystem>() : nullptr;
  return sys ? sys->First() : nullptr;
}

void InputManager::Configure(InputMapConfig config) {
  // Must be assigned before the players are made: each keeps a pointer to this member and reads
  // its actions while being constructed.
  config_ = std::move(config);
  players_.clear();
  for (int id = 0; id < std::max(0, config_.playerCount); ++id) {
    auto player = std::make_unique<Player>(id, &config_);
    // Joysticks are not added here; SyncJoysticks adds them to player 0 at the next update.
    if (id == 0) {
      player->AddController(std::make_unique<Controller>(ControllerType::Keyboard, 0, "Keyboard", ""));
      if (!config_.customControllerTag.empty())
        player->AddController(std::make_unique<CustomController>(config_.customControllerTag, config_.customButtonCount));
    }
    players_.push_back(std::move(player));
  }
}

Player* InputManager::GetPlayer(int id) const {
  return id >= 0 && id < PlayerCount() ? players_[static_cast<size_t>(id)].get() : nullptr;
}

int InputManager::AddInputSourceUpdateListener(std::function<void()> listener) {
  // Ids count upward and are not handed out again after a removal, so an old id does not remove a
  // newer listener.
  int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

bool InputManager::RemoveInputSourceUpdateListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void InputManager::UpdateInputSources(const engine::InputState& state) {
  // Joysticks are synced first so listeners see the current controllers, and evaluation comes last
  // so button values they set count in this same frame.
  if (Player* p0 = GetPlayer(0)) p0->SyncJoysticks(state.GetJoystickNames());
  // A copy, so a listener may unsubscribe itself.
  auto listeners = listeners_;
  // A listener added during the loop first runs at the next update; one removed during it still
  // runs this time.
  for (const auto& [id, fn] : listeners)
    if (fn) fn();
  for (const auto& p : players_) p->Evaluate(state);
}

void InputManager::OnEnable() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return;
  e->System<InputManagerSystem>().Add(this);
}

void InputManager::OnDisable() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (auto* sys = e ? e->FindSystem<InputManagerSystem>() : nullptr) sys->Remove(this);
}

}  // namespace sdk::input
