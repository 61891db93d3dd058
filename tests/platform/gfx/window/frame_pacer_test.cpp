#include "platform/gfx/window/frame_pacer.h"

#include <gtest/gtest.h>

using engine::FramePacer;

namespace {
constexpr double FRAME = 1.0 / 60.0;
}

TEST(FramePacer, WithoutVsyncSleepsToTheFrameRateAndStartsAfreshWhenLate) {
  FramePacer p;
  p.SetTargetFps(60);
  p.SetVsync(false);
  EXPECT_DOUBLE_EQ(p.AfterPresent(10.0), 0) << "the first frame sets the rhythm";
  EXPECT_NEAR(p.AfterPresent(10.004), FRAME - 0.004, 1e-12) << "a quick frame waits out its slot";
  // Frames keep to the rhythm: the slot after the one that ended at 10 + FRAME.
  EXPECT_NEAR(p.AfterPresent(10.0 + FRAME + 0.010), FRAME - 0.010, 1e-12);
  // A slow frame (50 ms) does not wait, and the next is not rushed to catch up.
  EXPECT_DOUBLE_EQ(p.AfterPresent(10.0 + 2 * FRAME + 0.050), 0);
  double late = 10.0 + 2 * FRAME + 0.050;
  EXPECT_NEAR(p.AfterPresent(late + 0.002), FRAME - 0.002, 1e-12);
}

TEST(FramePacer, TrustsVsyncUntilSwapsKeepReturningEarly) {
  FramePacer p;
  p.SetTargetFps(60);
  p.SetVsync(true);
  double t = 0;
  for (int i = 0; i < 100; ++i) EXPECT_DOUBLE_EQ(p.AfterPresent(t += FRAME), 0) << "display-paced swaps need no sleep";
  EXPECT_TRUE(p.PacedBySwap());
  // A few quick swaps (a queue of buffers draining) do not count against vsync.
  for (int i = 0; i < FramePacer::FAST_SWAPS_BEFORE_FALLBACK - 1; ++i) EXPECT_DOUBLE_EQ(p.AfterPresent(t += 0.001), 0);
  EXPECT_DOUBLE_EQ(p.AfterPresent(t += FRAME), 0);
  EXPECT_TRUE(p.PacedBySwap());
  // Swaps that never wait: the pacer falls back to sleeping.
  for (int i = 0; i < FramePacer::FAST_SWAPS_BEFORE_FALLBACK; ++i) (void)p.AfterPresent(t += 0.001);
  EXPECT_FALSE(p.PacedBySwap());
  EXPECT_NEAR(p.AfterPresent(t += 0.001), FRAME - 0.001, 1e-12);
}
