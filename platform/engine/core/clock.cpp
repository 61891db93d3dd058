/*
 * Advances the engine's time once per frame, from the steady clock or by a fixed step, and derives
 * scaled, unscaled and UTC time from it.
 */
#include "platform/engine/core/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

double Clock::SteadyNow() {
  using namespace std::chrono;
  // The steady clock's epoch is arbitrary, so only the difference between two readings means
  // anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Clock::SystemUtcNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

Clock::Clock(ClockMode mode, double framesPerSecond) : mode_(mode), fps_(framesPerSecond > 0 ? framesPerSecond : 60.0) {
  steadyStart_ = lastSteady_ = SteadyNow();
  utcBase_ = SystemUtcNow();
}

void Clock::SetFramesPerSecond(double fps) {
  // Zero and negative rates are ignored, which keeps 1 / fps_ finite.
  if (fps > 0) fps_ = fps;
}

void Clock::BeginFrame() {
  double step;
  if (mode_ == ClockMode::Real) {
    double now = SteadyNow();
    // The first frame has no predecessor to measure from, so it counts as one nominal frame.
    step = frameCount_ == 0 ? 1.0 / fps_ : now - lastSteady_;
    lastSteady_ = now;
    unscaledDeltaTime_ = step;
    // Only the scaled step is capped: with a cap of 1/3 s, a 2 s stall adds 2 s to unscaled time
    // and 1/3 s to game time.
    double scaledStep = std::min(step, maximumDeltaTime_);
    deltaTime_ = scaledStep * timeScale_;
  } else {
    step = 1.0 / fps_;
    if (pacingHolds_ > 0) {
      // Do not let simulated time run ahead of the wall clock while someone waits on it.
      double target = pacingWallStart_ + (simulatedRealtime_ + step - pacingSimStart_);
      double now = SteadyNow();
      if (target > now) std::this_thread::sleep_for(std::chrono::duration<double>(target - now));
    }
    simulatedRealtime_ += step;
    unscaledDeltaTime_ = step;
    deltaTime_ = step * timeScale_;
  }
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
  ++frameCount_;
}

double Clock::RealtimeSinceStartup() const {
  if (mode_ == ClockMode::Real) return SteadyNow() - steadyStart_;
  return simulatedRealtime_;
}

double Clock::UtcNow() const { return utcBase_ + utcOffset_ + RealtimeSinceStartup(); }

// Solves UtcNow() for the offset, so earlier AdvanceUtc shifts are replaced, not added to.
void Clock::SetUtcNow(double utcSeconds) { utcOffset_ = utcSeconds - utcBase_ - RealtimeSinceStartup(); }

void Clock::AcquireRealTimePacing() {
  // Only the first hold sets the reference points; nested holds share them.
  if (pacingHolds_++ == 0) {
    pacingWallStart_ = SteadyNow();
    pacingSimStart_ = simulatedRealtime_;
  }
}

void Clock::ReleaseRealTimePacing() {
  if (pacingHolds_ > 0) --pacingHolds_;
}

}  // namespace engine
