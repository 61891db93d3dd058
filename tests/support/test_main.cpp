// The main() of every test program: gives each test the environment it expects
// (source and binary folders, SDL's offscreen and dummy drivers) unless the caller set it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/sanitizer_pins.h"

#include "platform/engine/core/log.h"

int main(int argc, char** argv) {
  engine::PinSystemGlModules();
  setenv("VEYRA_SOURCE_DIR", VEYRA_TEST_SOURCE_DIR, 0);
  setenv("VEYRA_BIN_DIR", VEYRA_TEST_BIN_DIR, 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Tests read the log through the capture; the console stays quiet unless asked for.
  if (!std::getenv("VEYRA_TEST_LOG")) engine::Log::SetConsoleEnabled(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
