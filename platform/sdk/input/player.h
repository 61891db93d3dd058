// Player: one player of the input-mapping package — its controllers (keyboard, joysticks,
// a custom controller that code drives) and the frame's value of every action by name.
// Values are evaluated once a frame by the InputManager, after its input-source update
// event, so every reader in a frame sees the same values.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/input/input_map.h"

namespace engine {
class InputState;
}

namespace sdk::input {

enum class ControllerType { Keyboard, Joystick, Custom };

class Controller {
 public:
  Controller(ControllerType type, int id, std::string name, std::string tag)
      : type_(type), id_(id), name_(std::move(name)), tag_(std::move(tag)) {}
  virtual ~Controller() = default;
  [[nodiscard]] ControllerType type() const { return type_; }
  /// Id within its type (joystick slot 0..7; 0 for the keyboard and the custom controller).
  [[nodiscard]] int id() const { return id_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  /// Free tag set by the configuration (usually empty).
  [[nodiscard]] const std::string& tag() const { return tag_; }

 private:
  ControllerType type_;
  int id_;
  std::string name_, tag_;
};

/// A controller whose button elements code sets (a fallback feed, a touch overlay).
class CustomController final : public Controller {
 public:
  CustomController(std::string tag, int buttonCount);
  /// Holds or lets go of button element `elementId`; ids out of range are ignored.
  void SetButtonValue(int elementId, bool held);
  /// Whether element `elementId` is held (false out of range).
  [[nodiscard]] bool GetButton(int elementId) const;
  [[nodiscard]] int buttonCount() const { return static_cast<int>(buttons_.size()); }

 private:
  std::vector<bool> buttons_;
};

class Player {
 public:
  Player(int id, const InputMapConfig* config);
  [[nodiscard]] int id() const { return id_; }

  /// Action values this frame; unknown names read 0 / false.
  [[nodiscard]] float GetAxis(std::string_view action) const;
  [[nodiscard]] bool GetButton(std::string_view action) const;
  /// True in the frame the action became held.
  [[nodiscard]] bool GetButtonDown(std::string_view action) const;
  /// True in the frame the action stopped being held.
  [[nodiscard]] bool GetButtonUp(std::string_view action) const;

  /// The controller that last drove an action, or null when none has yet.
  [[nodiscard]] const Controller* GetLastActiveController() const { return lastActive_; }
  /// The first controller of `type` with `tag`, or null.
  [[nodiscard]] Controller* FindController(ControllerType type, std::string_view tag) const;
  /// The custom controller of that tag, or null.
  [[nodiscard]] CustomController* FindCustomController(std::string_view tag) const;
  /// Controllers assigned now: keyboard, joysticks in slot order, the custom one.
  [[nodiscard]] std::vector<Controller*> Controllers() const;

  // Used by the InputManager.
  void AddController(std::unique_ptr<Controller> controller);
  /// Plugs joystick slots in and out to match the names (empty: unplugged).
  void SyncJoysticks(const std::vector<std::string>& names);
  /// Evaluates every action from `state` and the custom controller.
  void Evaluate(const engine::InputState& state);

 private:
  struct ActionValue {
    float value = 0;
    bool held = false, down = false, up = false;
  };
  [[nodiscard]] const ActionValue* Find(std::string_view action) const;
  void Drive(const std::string& action, float value, const Controller* by,
             std::map<std::string, float, std::less<>>& values);

  int id_;
  const InputMapConfig* config_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::map<std::string, ActionValue, std::less<>> actions_;
  const Controller* lastActive_ = nullptr;
  const Controller* activeThisFrame_ = nullptr;
};

}  // namespace sdk::input
