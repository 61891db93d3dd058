// Clock: the one source of time for the engine and everything above it.
// Real mode reads the machine's steady clock; simulated mode advances a fixed step per
// frame (usually 1/60 s), so a 21-second start-up budget runs in milliseconds in tests.
// While something waits on the outside world in real time (a network request), it holds
// "real-time pacing": the simulated clock then never runs ahead of the wall clock, so a
// request that answers within its real time-out is never timed out by fast frames.
#pragma once
#include <cstdint>

namespace engine {

enum class ClockMode { Real, Simulated };

class Clock {
 public:
  explicit Clock(ClockMode mode = ClockMode::Simulated, double framesPerSecond = 60.0);

  /// Starts a new frame: advances every time value by one step.
  void BeginFrame();

  [[nodiscard]] ClockMode Mode() const { return mode_; }
  /// Frame rate of the simulated clock (usually 60).
  void SetFramesPerSecond(double fps);
  [[nodiscard]] double FramesPerSecond() const { return fps_; }

  /// Scaled seconds of the current frame (0 while the time scale is 0).
  [[nodiscard]] double DeltaTime() const { return deltaTime_; }
  /// Unscaled seconds of the current frame.
  [[nodiscard]] double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Game time: scaled seconds since start.
  [[nodiscard]] double Time() const { return time_; }
  /// Unscaled seconds since start, counted per frame.
  [[nodiscard]] double UnscaledTime() const { return unscaledTime_; }
  /// Real seconds since start (not affected by the time scale or pause).
  [[nodiscard]] double RealtimeSinceStartup() const;
  /// Frames begun so far (0 before the first frame).
  [[nodiscard]] int64_t FrameCount() const { return frameCount_; }

  /// Time scale, usually 1; 0 stops game time (pause).
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  [[nodiscard]] double TimeScale() const { return timeScale_; }
  /// Upper bound of one scaled step in real mode (usually 1/3 s).
  void SetMaximumDeltaTime(double seconds) { maximumDeltaTime_ = seconds; }

  /// UTC wall-clock time in seconds since 1970 (fractional).
  [[nodiscard]] double UtcNow() const;
  /// Moves the wall clock so that UtcNow() reads `utcSeconds` now; time keeps running from there.
  void SetUtcNow(double utcSeconds);
  /// Moves the wall clock by `seconds` (tests: "a day later").
  void AdvanceUtc(double seconds) { utcOffset_ += seconds; }

  /// Real-time pacing, counted: while any hold is taken, simulated frames wait for the wall clock.
  void AcquireRealTimePacing();
  void ReleaseRealTimePacing();
  [[nodiscard]] bool IsPacingRealTime() const { return pacingHolds_ > 0; }

  /// Seconds of the machine's steady clock (for pacing and measurement only).
  [[nodiscard]] static double SteadyNow();
  /// Seconds of the machine's UTC clock.
  [[nodiscard]] static double SystemUtcNow();

 private:
  ClockMode mode_;
  double fps_;
  double deltaTime_ = 0, unscaledDeltaTime_ = 0, time_ = 0, unscaledTime_ = 0;
  double simulatedRealtime_ = 0;
  double timeScale_ = 1.0;
  double maximumDeltaTime_ = 1.0 / 3.0;
  int64_t frameCount_ = 0;
  double steadyStart_ = 0, lastSteady_ = 0;
  double utcBase_ = 0;      // system UTC at construction
  double utcOffset_ = 0;    // added by SetUtcNow/AdvanceUtc
  int pacingHolds_ = 0;
  double pacingWallStart_ = 0, pacingSimStart_ = 0;
};

}  // namespace engine
