// ExitVRManager: shows an interstitial before returning to the main menu. Its waits run on
// real time, so a scene entered from a paused game (time scale 0) still leaves.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

class ExitVRManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ExitVRManager)

  /// Seconds from the cache request to the ad (1.1).
  static constexpr float AD_DELAY = 1.1f;
  /// Seconds from the ad to the menu load (0.1).
  static constexpr float LOAD_DELAY = 0.1f;

  void Start() override;

 private:
  engine::Routine ShowAdThenMenu();
};
