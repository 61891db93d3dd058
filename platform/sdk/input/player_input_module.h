// PlayerInputModule: the input-mapping package's UI input module. It is the engine's
// standalone module (pointer, navigation, submit, cancel) with its axes and buttons read
// from the mapped actions of the package's players instead of the engine's named input.
// Without an enabled InputManager the actions read nothing (the pointer still works).
#pragma once
#include <vector>

#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/ui/ui_input_source.h"

namespace sdk::input {

class PlayerInputModule : public engine::StandaloneInputModule {
 public:
  [[nodiscard]] const char* TypeName() const override { return "PlayerInputModule"; }

  /// Read every player's actions (usually false: only `playerIds`).
  bool useAllGamePlayers = false;
  /// Players read when not all are (usually player 0).
  std::vector<int> playerIds{0};
  /// A held axis moves the selection once, not again after the repeat delay (usually false).
  bool moveOneElementPerAxisPress = false;
  /// Read the mouse even where touches are supported (usually true).
  bool allowMouseInputIfTouchSupported = true;

  PlayerInputModule();
  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  bool SendMoveEventToSelectedObject() override;

 private:
  // The engine's pointer and touches, the package's actions.
  class MappedSource final : public engine::UIInputSource {
   public:
    explicit MappedSource(const PlayerInputModule& owner) : owner_(owner) {}
    [[nodiscard]] bool mousePresent() const override;
    [[nodiscard]] float GetAxisRaw(std::string_view axisName) const override;
    [[nodiscard]] bool GetButtonDown(std::string_view buttonName) const override;

   private:
    const PlayerInputModule& owner_;
  };
  MappedSource source_{*this};
  bool axisWasIdle_ = true;
};

}  // namespace sdk::input
