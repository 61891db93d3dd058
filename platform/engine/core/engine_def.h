// EngineDef: how an engine is set up, built by DefaultEngineDef() and then adjusted:
//   EngineDef def = DefaultEngineDef();
//   def.framesPerSecond = 30;
//   Engine engine(def);
#pragma once

#include "platform/engine/core/clock.h"

namespace engine {

struct EngineDef {
  /// Simulated (fixed steps, tests and headless runs) or Real (the machine's clock); usually Simulated.
  ClockMode clockMode;
  /// Frame rate of the simulated clock, usually 60.
  double framesPerSecond;
  /// Time scale at start, usually 1 (0 starts paused).
  double timeScale;
  /// Upper bound of one scaled step in real mode, in seconds, usually 1/3.
  double maximumDeltaTime;
};

/// The usual engine definition: simulated clock at 60 frames per second.
[[nodiscard]] inline EngineDef DefaultEngineDef() {
  EngineDef def;
  def.clockMode = ClockMode::Simulated;
  def.framesPerSecond = 60.0;
  def.timeScale = 1.0;
  def.maximumDeltaTime = 1.0 / 3.0;
  return def;
}

}  // namespace engine
