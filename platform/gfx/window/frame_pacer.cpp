#include "platform/gfx/window/frame_pacer.h"

#include "platform/engine/core/log.h"

namespace engine {

void FramePacer::SetTargetFps(double fps) { fps_ = fps < 1 ? 1 : fps; }

void FramePacer::SetVsync(bool active) {
  vsync_ = active;
  fellBack_ = false;
  fastSwaps_ = 0;
}

double FramePacer::AfterPresent(double now) {
  const double frame = 1.0 / fps_;
  if (PacedBySwap()) {
    // A display swap takes about a refresh; far less than half a target frame, again and
    // again, means nothing waited.
    if (started_) fastSwaps_ = now - lastPresent_ < frame * 0.5 ? fastSwaps_ + 1 : 0;
    started_ = true;
    lastPresent_ = now;
    if (fastSwaps_ < FAST_SWAPS_BEFORE_FALLBACK) return 0;
    fellBack_ = true;
    Log::Info("window", "vsync does not hold the frame rate here: sleeping to the target frame rate instead");
    nextStart_ = now;
    return 0;
  }
  lastPresent_ = now;
  if (!started_) {
    started_ = true;
    nextStart_ = now;
    return 0;
  }
  nextStart_ += frame;
  if (nextStart_ < now) nextStart_ = now;  // late: start afresh instead of rushing to catch up
  return nextStart_ - now;
}

}  // namespace engine
