// Pick-ups and volumes: each tag's effect and the burst, other tags ignored, the magnet's
// 15 s (restarted by a second magnet), its indicators by mode, pulls that end with the
// pick-up, a magnet pulling coins on a running track, and the scenery trigger.
#include <gtest/gtest.h>

#include "game/runner/shark_attack_trigger.h"
#include "platform/engine/media/particle_system.h"
#include "tests/game/runner/track_fixture.h"

namespace runner_test {
namespace {

class PickUpTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    MakeTrack(8);
    player->magnetChance = 0;
    player->boostChance = 0;
    GameObject* burst = GameObject::Create("PickupBurst");
    pickup->pickupParticle = burst->AddComponent<ParticleSystem>();
    engine->Step();
  }
  /// A loose pick-up with a collider, 3 units ahead of the player.
  GameObject* Loose(const std::string& tag) {
    GameObject* go = GameObject::Create(tag);
    go->tag = tag;
    go->transform()->set_position(player->transform()->position() + Vector3{0, 0, 3});
    Volume(go, {}, 0.5f);
    return go;
  }
  void Enter(Component* volume, GameObject* other) { volume->OnTriggerEnter(*other->GetComponent<Collider>()); }
  Collider* MagnetVolume() { return magnet->GetComponent<Collider>(); }
};

TEST_F(PickUpTest, EachTagHasItsEffectAndTheBurstMovesToThePickUp) {
  player->SetOxygenValue(50);
  GameObject* oxygen = Loose("Oxygen");
  Enter(pickup, oxygen);
  EXPECT_FLOAT_EQ(player->oxygen, 100);
  EXPECT_FALSE(oxygen->activeSelf()) << "the pick-up is hidden";
  EXPECT_EQ(pickup->pickupParticle->transform()->position(), oxygen->transform()->position());

  const float score = player->score;
  Enter(pickup, Loose("Coin"));
  EXPECT_FLOAT_EQ(player->score, score + player->coinPoints);

  Enter(pickup, Loose("Magnet"));
  EXPECT_TRUE(MagnetVolume()->enabled());
  EXPECT_TRUE(magnet->magnetIndicatorNormal->activeSelf());
  EXPECT_FALSE(magnet->magnetIndicatorVR->activeSelf());

  Enter(pickup, Loose("Boost"));
  EXPECT_TRUE(player->boostActive);

  EXPECT_EQ(player->OxygenCollected(), 1);
  EXPECT_EQ(player->CoinsCollected(), 1);
  EXPECT_EQ(player->MagnetsCollected(), 1);
  EXPECT_EQ(player->BoostsCollected(), 1);
}

TEST_F(PickUpTest, AnyOtherTagChangesNothing) {
  player->SetOxygenValue(50);
  GameObject* rock = Loose("Obstacle");
  const float score = player->score;
  Enter(pickup, rock);
  EXPECT_TRUE(rock->activeSelf());
  EXPECT_FLOAT_EQ(player->score, score);
  EXPECT_FLOAT_EQ(player->oxygen, 50);
  EXPECT_FALSE(MagnetVolume()->enabled());
  EXPECT_FALSE(player->boostActive);
}

// A crash leaves the stopped track in view while the jet tumbles: a magnet still running
// ends with the run, so its notice goes and nothing more is pulled in.
TEST_F(PickUpTest, AMagnetEndsWithTheRun) {
  magnet->EnableMagnet();
  engine->Step();
  ASSERT_TRUE(MagnetVolume()->enabled());
  player->OnObstacleHit(ColliderType::FrontCollider, hit[static_cast<int>(ColliderType::FrontCollider)]->GetComponent<Collider>());
  ASSERT_TRUE(player->gameOver);
  EXPECT_FALSE(MagnetVolume()->enabled());
  EXPECT_FALSE(magnet->magnetIndicatorNormal->activeSelf()) << "no magnet notice over the game-over text";
}

TEST_F(PickUpTest, SecondMagnetRestartsTheFifteenSeconds) {
  magnet->EnableMagnet();
  Seconds(10);
  magnet->EnableMagnet();
  Seconds(14.9);
  EXPECT_TRUE(MagnetVolume()->enabled()) << "24.9 s after the first, 14.9 after the second";
  Seconds(0.2);
  EXPECT_FALSE(MagnetVolume()->enabled());
  EXPECT_FALSE(magnet->magnetIndicatorNormal->activeSelf());
}

TEST_F(PickUpTest, TheIndicatorHiddenAtSwitchOffIsTheCurrentModes) {
  magnet->EnableMagnet();
  EXPECT_TRUE(magnet->magnetIndicatorNormal->activeSelf());
  magnet->vr = true;  // the mode changed while the magnet ran
  magnet->magnetIndicatorVR->SetActive(true);
  Seconds(15.1);
  EXPECT_FALSE(magnet->magnetIndicatorVR->activeSelf());
  EXPECT_TRUE(magnet->magnetIndicatorNormal->activeSelf()) << "the other mode's indicator is left as it is";
}

TEST_F(PickUpTest, PullMovesThePickUpToThePlayerAndEndsWhenItIsHidden) {
  GameObject* coin = Loose("Coin");
  coin->transform()->set_position(player->transform()->position() + Vector3{0, 0, 30});
  Enter(magnet, coin);
  EXPECT_EQ(magnet->RunningRoutineCount(), 1u);
  engine->Step();
  // The pull's first step runs as it starts, the second after the frame's Update.
  EXPECT_NEAR(Vector3::Distance(coin->transform()->position(), player->transform()->position()), 30 - 200.0f / 60,
              0.05f) << "at most 100 units a second";
  Seconds(0.3);
  EXPECT_NEAR(Vector3::Distance(coin->transform()->position(), player->transform()->position()), 0, 1e-3f)
      << "no overshoot";
  coin->SetActive(false);
  engine->Step();
  EXPECT_EQ(magnet->RunningRoutineCount(), 0u) << "a hidden pick-up is dropped from the pull";
  // Only coins and oxygen are pulled.
  Enter(magnet, Loose("Boost"));
  EXPECT_EQ(magnet->RunningRoutineCount(), 0u);
}

TEST_F(PickUpTest, MagnetOnTheRunningTrackPullsCoinsFromTheSide) {
  // The coins sit 4 units to the side, out of reach of the pick-up volume.
  Seconds(4);
  EXPECT_EQ(player->CoinsCollected(), 0);
  magnet->EnableMagnet();
  Seconds(4);
  EXPECT_GE(player->CoinsCollected(), 2) << "pulled into the pick-up volume through real contacts";
}

TEST_F(PickUpTest, SharkTriggerLogsTheCollision) {
  GameObject* shark = GameObject::Create("Shark Zone");
  auto* trigger = shark->AddComponent<SharkAttackTrigger>();
  trigger->OnTriggerEnter(*Loose("Fish")->GetComponent<Collider>());
  EXPECT_TRUE(Log::CapturedContains("collision"));
}

}  // namespace
}  // namespace runner_test
