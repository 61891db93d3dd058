// WindowPresentSystem: the last thing in a frame (order 1000, after rendering, OnGUI
// drawing and screenshots): swaps the window's buffers, then, on the real clock, waits as
// the FramePacer says so the loop keeps the target frame rate with or without vsync. On
// the simulated clock (headless renders, tests) it never waits.
#pragma once
#include "platform/engine/core/engine.h"
#include "platform/gfx/window/frame_pacer.h"

namespace engine {

class Window;

class WindowPresentSystem final : public EngineSystem {
 public:
  /// Paces to `targetFps` (usually 60) on the real clock.
  explicit WindowPresentSystem(Window& window, double targetFps = 60.0);
  /// After everything else in OnFrameEnd: value 1000.
  [[nodiscard]] int Order() const override { return 1000; }
  void OnFrameEnd() override;

  /// The pacer (its vsync flag starts as the window's).
  [[nodiscard]] FramePacer& pacer() { return pacer_; }
  /// Frames presented so far.
  [[nodiscard]] int64_t presentedFrames() const { return presented_; }

 private:
  Window& window_;
  FramePacer pacer_;
  int64_t presented_ = 0;
};

}  // namespace engine
