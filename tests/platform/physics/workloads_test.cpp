// The peer workloads' checks, on the same scenes the benchmarks time.
#include <gtest/gtest.h>

#include "bench/physics_workloads.h"

// The scene is declared after the engine, so it is built second and destroyed first. Frame count
// and expected total come from the workload itself.
TEST(PhysicsWorkloads, Triggers200CountsElevenCrossingsPerSpherePerLane) {
  engine::Engine engine;
  workloads::Triggers200 scene;
  engine.Run(workloads::Triggers200::FRAMES);
  EXPECT_EQ(scene.Contacts(), workloads::Triggers200::EXPECTED_CONTACTS);
}

TEST(PhysicsWorkloads, RunnerMatchesThePeerCheck) {
  engine::Engine engine;
  workloads::Runner scene;
  engine.Run(workloads::Runner::FRAMES);
  // These totals are tied to the exact frame count; running longer would change them.
  const workloads::RunnerTally& t = scene.Tally();
  EXPECT_EQ(t.score, 94);
  EXPECT_EQ(t.hits, 45);
  EXPECT_EQ(t.recycles, 42);
  EXPECT_EQ(t.coinsPlaced, 192);
  EXPECT_NEAR(scene.Module0Z(), -120.1667f, 0.01f);
}
