/*
 * Swaps the window's buffers at the end of a frame and then, on the real clock, sleeps for the
 * time the pacer gives.
 */
#include "platform/gfx/window/window_present_system.h"

#include <chrono>
#include <thread>

#include "platform/gfx/window/window.h"

namespace engine {

WindowPresentSystem::WindowPresentSystem(Window& window, double targetFps) : window_(window) {
  pacer_.SetTargetFps(targetFps);
  pacer_.SetVsync(window.vsyncActive());
}

void WindowPresentSystem::OnFrameEnd() {
  window_.SwapBuffers();
  ++presented_;
  Engine& engine = Engine::Current();
  if (engine.clock().Mode() != ClockMode::Real) return;
  // The time is read after the swap, so any wait for vsync inside it is already included in what
  // the pacer sees.
  double wait = pacer_.AfterPresent(Clock::SteadyNow());
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace engine
