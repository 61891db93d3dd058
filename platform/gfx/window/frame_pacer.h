// FramePacer: decides how long the real-clock loop waits after presenting a frame. With
// vsync the swap itself waits for the display and the pacer adds nothing — unless the
// swaps keep returning much faster than the target frame time (a driver that accepted the
// swap interval without honouring it), and then it falls back to sleeping. Without vsync
// it sleeps to the target frame rate, starting afresh after a late frame rather than
// rushing to catch up. Pure arithmetic on the times it is given, so tests drive it with
// made-up times.
#pragma once

namespace engine {

class FramePacer {
 public:
  /// Consecutive fast swaps after which vsync counts as not working (usually 10).
  static constexpr int FAST_SWAPS_BEFORE_FALLBACK = 10;

  /// Target frames per second (usually 60); values below 1 become 1.
  void SetTargetFps(double fps);
  [[nodiscard]] double targetFps() const { return fps_; }
  /// Whether the swaps are tied to the display (usually what the window got).
  void SetVsync(bool active);
  /// True while the swap is trusted to pace the loop (vsync on and not found wanting).
  [[nodiscard]] bool PacedBySwap() const { return vsync_ && !fellBack_; }

  /// Seconds to sleep now; `now` is the steady clock in seconds just after the swap.
  [[nodiscard]] double AfterPresent(double now);

 private:
  double fps_ = 60;
  bool vsync_ = false, fellBack_ = false;
  bool started_ = false;
  double nextStart_ = 0, lastPresent_ = 0;
  int fastSwaps_ = 0;
};

}  // namespace engine
