// SwitchModeManager: runs in the transit scenes "SwitchToVR" and "SwitchToNormal". While the
// scene's VR viewer switches the mode, it waits a second of game time, then opens the
// destination the application model carries, through an experience ad when asked.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

class SwitchModeManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(SwitchModeManager)

  /// Game seconds the transit scene stays (1).
  static constexpr float TRANSIT_SECONDS = 1.0f;

  void Start() override;

 private:
  engine::Routine OpenNextScene();
};
