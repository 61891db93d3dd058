/*
 * Checks the engine's clock in simulated mode and its seeded random numbers. Every clock test
 * builds its own Clock with a frame rate and steps it with BeginFrame, so the expected times
 * follow from the number of frames; the pacing test also reads the steady wall clock.
 */
#include "platform/engine/core/clock.h"

#include <gtest/gtest.h>

using engine::Clock;
using engine::ClockMode;

TEST(Clock, SimulatedStepsAreFixedAndScaled) {
  Clock clock(ClockMode::Simulated, 60);
  for (int i = 0; i < 60; ++i) clock.BeginFrame();
  EXPECT_EQ(clock.FrameCount(), 60);
  EXPECT_NEAR(clock.Time(), 1.0, 1e-9);
  EXPECT_NEAR(clock.RealtimeSinceStartup(), 1.0, 1e-9);

  clock.SetTimeScale(0);
  // These 30 frames add 30/60 = 0.5 s of real time, from 1.0 to 1.5.
  for (int i = 0; i < 30; ++i) clock.BeginFrame();
  EXPECT_NEAR(clock.Time(), 1.0, 1e-9) << "game time stands still at time scale 0";
  EXPECT_NEAR(clock.RealtimeSinceStartup(), 1.5, 1e-9) << "real time keeps running";
  EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.0);
  EXPECT_NEAR(clock.UnscaledDeltaTime(), 1.0 / 60, 1e-12);

  clock.SetTimeScale(2);
  clock.BeginFrame();
  EXPECT_NEAR(clock.DeltaTime(), 2.0 / 60, 1e-12);
}

TEST(Clock, UtcCanBeSetAndRunsWithRealTime) {
  Clock clock(ClockMode::Simulated, 10);
  clock.SetUtcNow(1'000'000);
  EXPECT_NEAR(clock.UtcNow(), 1'000'000, 1e-6);
  for (int i = 0; i < 10; ++i) clock.BeginFrame();
  // Ten frames at 10 per second make one second; the day added next gives 1'000'001 + 86'400 =
  // 1'086'401.
  EXPECT_NEAR(clock.UtcNow(), 1'000'001, 1e-6);
  clock.AdvanceUtc(86400);
  EXPECT_NEAR(clock.UtcNow(), 1'086'401, 1e-6);
}

TEST(Clock, PacingKeepsSimulatedTimeBehindTheWallClock) {
  Clock clock(ClockMode::Simulated, 1000);  // 1 ms steps would race ahead of real time
  clock.AcquireRealTimePacing();
  double wallStart = Clock::SteadyNow();
  double simStart = clock.RealtimeSinceStartup();
  for (int i = 0; i < 50; ++i) clock.BeginFrame();
  double wallElapsed = Clock::SteadyNow() - wallStart;
  double simElapsed = clock.RealtimeSinceStartup() - simStart;
  // Fifty 1 ms steps simulate 0.05 s, so the loop must take about that long. The check is
  // one-sided because a busy machine may take longer.
  EXPECT_GE(wallElapsed + 1e-4, simElapsed);
  clock.ReleaseRealTimePacing();
  EXPECT_FALSE(clock.IsPacingRealTime());
}

#include "platform/engine/core/random.h"

TEST(Random, SeededStreamsRepeatAndStayInRange) {
  engine::Rng a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(-3, 7);
    // Both generators must make the same calls in the same order to stay in step.
    EXPECT_EQ(x, b.Range(-3, 7));
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 7);
    float f = c.Range(2.0f, 3.0f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 3.0f);
    uint32_t fromA = a.NextUInt();
    EXPECT_EQ(fromA, b.NextUInt());
    differs |= fromA != c.NextUInt();
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(5, 5), 5) << "empty range gives its start";
}
