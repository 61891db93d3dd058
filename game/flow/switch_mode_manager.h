// SwitchModeManager: runs in the transit scenes "SwitchToVR" and "SwitchToNormal". While the
// scene's VR viewer switches the mode, it waits a second of game time, then opens the
// destination the application model carries, through an experience ad when asked.
// A switch that the VR system refuses or that fails (no VR on this device, a headset that
// does not come up) is not passed over in silence: the screen says why and what happens
// instead for a few seconds, the log says it too, and the destination then opens in the
// mode the app is in. A switch still under way after the second is waited for (up to
// SWITCH_WAIT_SECONDS), so the destination never opens in the middle of one.
#pragma once
#include <optional>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Text;
}

class SwitchModeManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(SwitchModeManager)

  /// Game seconds the transit scene stays (1).
  static constexpr float TRANSIT_SECONDS = 1.0f;
  /// Game seconds a failed switch's message stays before the destination opens.
  static constexpr float FAILURE_SECONDS = 3.0f;
  /// Real seconds a switch under way is waited for before it counts as failed.
  static constexpr double SWITCH_WAIT_SECONDS = 10.0;
  /// Said after the VR system's reason when VR could not be switched on.
  static constexpr const char* STAYS_NORMAL_TEXT = "Playing on the screen instead.";
  /// Said after the reason when VR could not be switched off.
  static constexpr const char* STAYS_VR_TEXT = "Staying in VR.";
  /// The reason when the switch did not end in time.
  static constexpr const char* TIMED_OUT_TEXT = "The VR switch did not finish.";

  /// The label that tells why a switch failed (optional; the scene's hint line).
  engine::Text* message = nullptr;

  /// The failure text of the last switch in this scene, empty when it went through.
  [[nodiscard]] const std::string& failure() const { return failure_; }

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Routine OpenNextScene();
  /// The mode this transit scene's viewer switches to (its start mode On or Off), if any.
  [[nodiscard]] static std::optional<bool> WantedMode();
  std::string failure_;
};
