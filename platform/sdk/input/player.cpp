/*
 * Turns input state and custom button elements into one value per action, with press and release
 * edges. Evaluate starts each action at zero, walks the controllers in order while Drive keeps the
 * strongest contribution, then compares the outcome with the previous held flag. The getters read
 * those stored results, so they change only when Evaluate runs. Action names are taken from the
 * config at construction, and the config must outlive the player because only its pointer is kept.
 */
#include "platform/sdk/input/player.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input/input_state.h"

namespace sdk::input {

// A negative count is raised to 0 before the cast, which would otherwise turn it into a huge size.
CustomController::CustomController(std::string tag, int buttonCount)
    : Controller(ControllerType::Custom, 0, "Custom Controller", std::move(tag)),
      buttons_(static_cast<size_t>(std::max(0, buttonCount)), false) {}

void CustomController::SetButtonValue(int elementId, bool held) {
  // The value stays until it is set again, so the feeding code must also report the release.
  if (elementId >= 0 && elementId < buttonCount()) buttons_[static_cast<size_t>(elementId)] = held;
}

bool CustomController::GetButton(int elementId) const {
  return elementId >= 0 && elementId < buttonCount() && buttons_[static_cast<size_t>(elementId)];
}

Player::Player(int id, const InputMapConfig* config) : id_(id), config_(config) {
  // Indexing creates a zeroed entry for each name; repeated names share one entry.
  for (const InputAction& a : config_->actions) actions_[a.name];
}

const Player::ActionValue* Player::Find(std::string_view action) const {
  // The map's std::less<> comparator allows lookup by string_view without building a string.
  auto it = actions_.find(action);
  return it == actions_.end() ? nullptr : &it->second;
}

float Player::GetAxis(std::string_view action) const {
  const ActionValue* v = Find(action);
  return v ? v->value : 0.0f;
}
bool Player::GetButton(std::string_view action) const {
  const ActionValue* v = Find(action);
  return v && v->held;
}
bool Player::GetButtonDown(std::string_view action) const {
  const ActionValue* v = Find(action);
  return v && v->down;
}
bool Player::GetButtonUp(std::string_view action) const {
  const ActionValue* v = Find(action);
  return v && v->up;
}

Controller* Player::FindController(ControllerType type, std::string_view tag) const {
  for (const auto& c : controllers_)
    if (c->type() == type && c->tag() == tag) return c.get();
  return nullptr;
}

CustomController* Player::FindCustomController(std::string_view tag) const {
  // The cast relies on a controller of type Custom really being a CustomController; Evaluate
  // relies on the same.
  return static_cast<CustomController*>(FindController(ControllerType::Custom, tag));
}

std::vector<Controller*> Player::Controllers() const {
  std::vector<Controller*> out;
  for (const auto& c : controllers_) out.push_back(c.get());
  return out;
}

void Player::AddController(std::unique_ptr<Controller> controller) {
  // Keep keyboard, joysticks (by slot), custom: the order bindings are read in.
  auto rank = [](const Controller& c) { return static_cast<int>(c.type()) * 100 + c.id(); };
  // Inserts before the first higher rank: the keyboard ranks 0, joystick slot 2 ranks 102 and a
  // custom controller 200. Equal ranks keep their order of arrival, and ids must stay below 100
  // for the types not to mix.
  auto at = std::find_if(controllers_.begin(), controllers_.end(),
                         [&](const auto& c) { return rank(*c) > rank(*controller); });
  controllers_.insert(at, std::move(controller));
}

void Player::SyncJoysticks(const std::vector<std::string>& names) {
  for (auto it = controllers_.begin(); it != controllers_.end();) {
    Controller& c = **it;
    // A slot whose name changed counts as gone, so the old controller is dropped here and the loop
    // over the slots below adds one with the new name.
    bool gone = c.type() == ControllerType::Joystick &&
                (static_cast<size_t>(c.id()) >= names.size() || names[static_cast<size_t>(c.id())] != c.name());
    if (gone) {
      // The controller is about to be destroyed, so the remembered pointer must not survive it.
      if (lastActive_ == &c) lastActive_ = nullptr;
      it = controllers_.erase(it);
    } else {
      ++it;
    }
  }
  for (size_t slot = 0; slot < names.size(); ++slot) {
    if (names[slot].empty()) continue;
    bool have = false;
    for (const auto& c : controllers_) have = have || (c->type() == ControllerType::Joystick && c->id() == int(slot));
    if (!have) AddController(std::make_unique<Controller>(ControllerType::Joystick, int(slot), names[slot], ""));
  }
}

void Player::Drive(const std::string& action, float value, const Controller* by,
                   std::map<std::string, float, std::less<>>& values) {
  auto it = values.find(action);
  // Ignores names that are not actions, and zero values, so a stick at rest does not become the
  // active controller.
  if (it == values.end() || value == 0) return;
  // The comparison is strict, so on a tie the first value stays: with keys bound to -1 and 1 both
  // held, the binding listed first decides.
  if (std::fabs(value) > std::fabs(it->second)) it->second = value;
  // The first controller to drive an action is kept, even if a later one drives it harder.
  if (!activeThisFrame_) activeThisFrame_ = by;
}

void Player::Evaluate(const engine::InputState& state) {
  std::map<std::string, float, std::less<>> values;
  for (const auto& [name, v] : actions_) values[name] = 0;
  activeThisFrame_ = nullptr;
  // Only player 0 owns the keyboard and the joysticks; its controllers list says so.
  for (const auto& c : controllers_) {
    switch (c->type()) {
      case ControllerType::Keyboard:
        for (const ButtonBinding& b : config_->keyboard)
          if (state.GetKey(b.key)) Drive(b.action, b.value, c.get(), values);
        break;
      case ControllerType::Joystick:
        for (const ButtonBinding& b : config_->joystickButtons)
          if (state.GetKey(engine::JoystickButtonKey(c->id(), b.element))) Drive(b.action, b.value, c.get(), values);
        for (const AxisBinding& a : config_->joystickAxes) {
          float raw = state.GetJoystickAxis(c->id(), a.axis);
          float dead = config_->joystickDeadZone;
          float size = std::fabs(raw);
          // Rescales what lies beyond the dead zone so there is no jump at its edge. With a dead
          // zone of 0.2, a raw -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and copysign restores -0.5; a
          // raw 1 still reaches 1.
          float v = size <= dead ? 0.0f : std::copysign((size - dead) / (1 - dead), raw);
          Drive(a.action, a.invert ? -v : v, c.get(), values);
        }
        break;
      case ControllerType::Custom: {
        auto* custom = static_cast<const CustomController*>(c.get());
        for (const ButtonBinding& b : config_->customButtons)
          if (custom->GetButton(b.element)) Drive(b.action, b.value, c.get(), values);
        break;
      }
    }
  }
  for (auto& [name, v] : actions_) {
    const InputAction* action = config_->FindAction(name);
    float value = values[name];
    // A button action reads 1 for a nonzero value of either sign, so a binding value of -1 also
    // gives 1.
    if (action && action->type == ActionType::Button) value = value != 0 ? 1.0f : 0.0f;
    bool held = value != 0;
    // Both edges need the held flag of the previous evaluation, so they are computed before it is
    // overwritten. A key held for two frames gives down = true, then false.
    v.down = held && !v.held;
    v.up = !held && v.held;
    v.held = held;
    v.value = value;
  }
  // Frames without input leave the earlier controller in place.
  if (activeThisFrame_) lastActive_ = activeThisFrame_;
}

}  // namespace sdk::input
