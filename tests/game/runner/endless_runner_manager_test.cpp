// The endless track: the first layout, modules moving at the player's speed, recycling
// that keeps the spacing, the oxygen rhythm across recycling, the pick-up chances, a pool
// of exactly the track's size, and pools or marker containers too small to use; a run's
// open start with its pick-ups on the open line, and obstacles that come in by level.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/runner/track_fixture.h"

namespace runner_test {
namespace {

bool HasOxygen(GameObject* module) { return module->GetChild(0)->activeSelf(); }
bool HasCoin(GameObject* module) { return module->GetChild(2)->activeSelf(); }
bool HasMagnet(GameObject* module) { return module->GetChild(4)->activeSelf(); }
bool HasBoost(GameObject* module) { return module->GetChild(5)->activeSelf(); }
bool ObstaclesOn(GameObject* module) { return module->GetChild(ModuleController::OBSTACLES_CHILD)->activeSelf(); }

using TrackTest = TrackFixture;

TEST_F(TrackTest, FirstLayoutPlacesModulesVolumeAndPlayer) {
  MakeTrack(8);
  engine->Step();
  std::vector<GameObject*> shown = Shown();
  ASSERT_EQ(shown.size(), 6u);
  const float expected[] = {-100, -60, -20, 20, 60, 100};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_NEAR(shown[i]->transform()->position().z, expected[i], 0.5f) << i;
    EXPECT_FALSE(ObstaclesOn(shown[i])) << "the first modules never carry obstacles";
    EXPECT_TRUE(HasCoin(shown[i])) << "coinChance 1 gives every module a coin";
  }
  // The recycling volume (10 deep) has its front face one and a half lengths behind the nearest.
  EXPECT_NEAR(manager->transform()->position().z + 5, -160, 1e-3f);
  EXPECT_NEAR(player->transform()->position().z, -20, 1e-3f);
  EXPECT_EQ(manager->availableModules.size(), 2u);
  // The first laid out module gets oxygen, the second not, and so on (laid out nearest first).
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(HasOxygen(shown[i]), i % 2 == 0) << i;
}

TEST_F(TrackTest, ModulesMoveAtSpeedAndRecyclingKeepsTheSpacing) {
  MakeTrack(9);
  player->boostChance = 0;
  player->magnetChance = 0;
  engine->Step();
  const float z0 = Shown().back()->transform()->position().z;
  Frames(30);
  EXPECT_NEAR(player->speed, player->targetSpeed, 1e-4f) << "a level jet flies at targetSpeed";
  EXPECT_NEAR(Shown().back()->transform()->position().z, z0 - 0.5f * 20, 0.5f);

  std::vector<bool> oxygenOfNewModules;
  GameObject* last = manager->lastModule;
  for (int frame = 0; frame < 60 * 12 && oxygenOfNewModules.size() < 4; ++frame) {
    engine->Step();
    if (manager->lastModule != last) {
      last = manager->lastModule;
      oxygenOfNewModules.push_back(HasOxygen(last));
      EXPECT_TRUE(ObstaclesOn(last)) << "modules shown after the start carry obstacles";
    }
  }
  ASSERT_EQ(oxygenOfNewModules.size(), 4u);
  // Six were shown at start (oxygen on the 1st, 3rd, 5th): the 7th gets oxygen, the 8th not.
  EXPECT_EQ(oxygenOfNewModules, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(player->ModulesPassed(), 4);
  engine->Step();  // a module shown for the first time starts, and catches up, in the next frame
  std::vector<GameObject*> shown = Shown();
  ASSERT_EQ(shown.size(), 6u) << "the number on the track stays the same";
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_NEAR(shown[i]->transform()->position().z - shown[i - 1]->transform()->position().z, 40, 0.01f);
  EXPECT_EQ(manager->availableModules.size(), 3u);
}

TEST_F(TrackTest, PoolOfExactlyTheTrackSizeShowsTheRecycledModuleAgain) {
  MakeTrack(6);
  engine->Step();
  GameObject* nearest = Shown().front();
  ASSERT_TRUE(engine->RunUntil([&] { return player->ModulesPassed() == 1; }, 60 * 5));
  EXPECT_EQ(manager->lastModule, nearest) << "the only module available is the one just returned";
  EXPECT_TRUE(nearest->activeSelf());
  EXPECT_EQ(Shown().back(), nearest);
  EXPECT_EQ(Shown().size(), 6u);
  EXPECT_TRUE(manager->availableModules.empty());
}

TEST_F(TrackTest, PoolTooSmallLogsAndSkipsThePlacementInsteadOfReadingPastTheEnd) {
  MakeTrack(4);
  engine->Step();
  EXPECT_TRUE(Log::CapturedContains("fewer than the 6 laid out", LogLevel::Error));
  EXPECT_TRUE(Log::CapturedContains("no module left in the pool", LogLevel::Error));
  EXPECT_EQ(Shown().size(), 4u);
  // The track runs on with what it has: each recycled module is shown again at the end.
  ASSERT_TRUE(engine->RunUntil([&] { return player->ModulesPassed() == 2; }, 60 * 10));
  EXPECT_EQ(Shown().size(), 4u);
}

TEST_F(TrackTest, MarkerContainerWithoutMarkersLogsAndLeavesThePickUpOut) {
  ModuleSpec spec;
  spec.oxygenMarkers = 0;
  spec.coinMarkers = 0;
  MakeTrack(6, spec);
  engine->Step();
  EXPECT_TRUE(Log::CapturedContains("no oxygen markers besides the container", LogLevel::Error));
  EXPECT_TRUE(Log::CapturedContains("no coin markers besides the container", LogLevel::Error));
  for (GameObject* m : Shown()) {
    EXPECT_FALSE(HasOxygen(m));
    EXPECT_FALSE(HasCoin(m));
  }
  EXPECT_TRUE(player->placeOxygen) << "the rhythm still advances once per shown module (six)";
}

TEST_F(TrackTest, MarkersArePickedAmongTheMarkersNeverTheContainer) {
  ModuleSpec spec;
  spec.coinMarkers = 1;
  MakeTrack(6, spec);
  engine->Step();
  for (GameObject* m : Shown()) {
    GameObject* marker = m->GetChild(3)->GetChild(0);
    EXPECT_NEAR(Vector3::Distance(m->GetChild(2)->transform()->position(), marker->transform()->position()), 0,
                0.5f);  // the module moved one frame since the placement
  }
}

struct ChanceRow {
  float coin, magnet, boost;
  bool expectCoin, expectMagnet, expectBoost;
};

TEST_F(TrackTest, PickUpChancesAndMagnetExcludesBoost) {
  const ChanceRow rows[] = {
      {1, 1, 1, true, true, false},   // a magnet module never also gets a boost
      {1, 0, 1, true, false, true},   // no magnet: the boost draw follows
      {0, 0, 0, false, false, false},
  };
  for (const ChanceRow& row : rows) {
    TearDown();
    SetUp();
    moduleObjects.clear();
    MakeTrack(6);
    player->coinChance = row.coin;
    player->magnetChance = row.magnet;
    player->boostChance = row.boost;
    engine->Step();
    for (GameObject* m : Shown()) {
      EXPECT_EQ(HasCoin(m), row.expectCoin) << row.coin;
      EXPECT_EQ(HasMagnet(m), row.expectMagnet) << row.magnet;
      EXPECT_EQ(HasBoost(m), row.expectBoost) << row.boost;
    }
  }
}

TEST_F(TrackTest, PendingControllerTutorialLaysOutEighteenObstacleFreeModules) {
  MakeTrack(20);
  manager->tutorialPending = true;
  engine->Step();
  std::vector<GameObject*> shown = Shown();
  ASSERT_EQ(shown.size(), 18u);
  EXPECT_NEAR(shown.front()->transform()->position().z, (40 - 40 * 18) * 0.5f, 0.5f);
  EXPECT_NEAR(player->transform()->position().z, -20, 1e-3f) << "the player stays half a module ahead of the middle";
  for (GameObject* m : shown) EXPECT_FALSE(ObstaclesOn(m));
}

TEST_F(TrackTest, HiddenModuleHidesItsPickUps) {
  MakeTrack(6);
  player->magnetChance = 1;
  engine->Step();
  GameObject* m = Shown().front();
  ASSERT_TRUE(HasCoin(m));
  m->SetActive(false);
  EXPECT_FALSE(m->GetChild(0)->activeSelf());
  EXPECT_FALSE(HasCoin(m));
  EXPECT_FALSE(HasMagnet(m));
  EXPECT_FALSE(HasBoost(m));
}

// Where the open line puts a module's pick-ups: `index` is the module's place along the
// track (0 the first laid out), `offset` the pick-up's z on the module (-10 coin, +10 oxygen).
Vector2 LineAt(const EndlessRunnerManager& m, int index, float offset) {
  const float firstToPlayer = -80;  // the first module's middle lies 80 units behind the player's start
  return m.OpenLinePoint(firstToPlayer + 40.0f * static_cast<float>(index) + offset);
}

void ExpectOnTheLine(const EndlessRunnerManager& m, GameObject* module, int index) {
  const Vector3 at = module->transform()->position();
  ASSERT_TRUE(HasCoin(module)) << index;
  const Vector3 coin = module->GetChild(2)->transform()->position();
  EXPECT_NEAR(coin.x, LineAt(m, index, -10).x, 1e-3f) << index;
  EXPECT_NEAR(coin.y, LineAt(m, index, -10).y, 1e-3f) << index;
  EXPECT_NEAR(coin.z - at.z, -10, 1e-3f) << index;
  if (HasOxygen(module)) {
    const Vector3 oxygen = module->GetChild(0)->transform()->position();
    EXPECT_NEAR(oxygen.x, LineAt(m, index, 10).x, 1e-3f) << index;
    EXPECT_NEAR(oxygen.z - at.z, 10, 1e-3f) << index;
  }
}

TEST_F(TrackTest, OpenLineStartsStraightAheadAndSwaysGently) {
  MakeTrack(6);
  manager->openLineSway = 3;
  manager->openLineLength = 240;
  manager->openLineHeight = 4;
  const struct {
    float distance, x;
  } rows[] = {{0, 0}, {60, 3}, {120, 0}, {180, -3}, {240, 0}, {30, 3 * std::sin(3.14159265f / 4)}};
  for (const auto& row : rows) {
    EXPECT_NEAR(manager->OpenLinePoint(row.distance).x, row.x, 1e-4f) << row.distance;
    EXPECT_EQ(manager->OpenLinePoint(row.distance).y, 4) << row.distance;
  }
}

TEST_F(TrackTest, OpenStartCarriesNoObstaclesAndPutsCoinAndOxygenOnTheLine) {
  MakeTrack(12);  // markers at x 4: a pick-up on a marker is off the line
  manager->openModulesCount = 8;
  manager->openLineHeight = 4;
  player->magnetChance = 0;
  player->boostChance = 0;
  engine->Step();
  std::vector<GameObject*> shown = Shown();
  ASSERT_EQ(shown.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(ObstaclesOn(shown[static_cast<size_t>(i)])) << i;
    EXPECT_TRUE(shown[static_cast<size_t>(i)]->GetComponent<ModuleController>()->shownOpen) << i;
    ExpectOnTheLine(*manager, shown[static_cast<size_t>(i)], i);
    EXPECT_EQ(HasOxygen(shown[static_cast<size_t>(i)]), i % 2 == 0) << "the oxygen rhythm stays";
  }
  // The two after the laid out ones come open too, the ninth with its obstacles on its markers.
  std::vector<GameObject*> next;
  GameObject* last = manager->lastModule;
  ASSERT_TRUE(engine->RunUntil(
      [&] {
        if (manager->lastModule != last) next.push_back(last = manager->lastModule);
        return next.size() == 3;
      },
      60 * 10));
  ExpectOnTheLine(*manager, next[0], 6);
  ExpectOnTheLine(*manager, next[1], 7);
  EXPECT_FALSE(ObstaclesOn(next[0]));
  EXPECT_FALSE(ObstaclesOn(next[1]));
  EXPECT_TRUE(ObstaclesOn(next[2]));
  EXPECT_FALSE(next[2]->GetComponent<ModuleController>()->shownOpen);
  EXPECT_NEAR(next[2]->GetChild(2)->transform()->position().x, 4, 1e-3f) << "back on the markers";
}

TEST_F(TrackTest, ObstaclesComeInFromTheirModulesLevel) {
  const struct Row {
    int obstacleLevel, playerLevel;
    bool boost, expectObstacles, expectOpen;
  } rows[] = {
      {0, 0, false, true, false},  // no ramp: as the track always was
      {2, 1, false, false, true},  // below its level the module comes open, its pick-ups on the line
      {2, 2, false, true, false},
      {3, 7, false, true, false},
      {2, 1, true, false, false},  // during a boost: no obstacles, pick-ups on the markers as usual
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "module level " << row.obstacleLevel << ", player level " << row.playerLevel
                                    << (row.boost ? ", boost" : ""));
    TearDown();
    SetUp();
    moduleObjects.clear();
    MakeTrack(8);
    for (GameObject* m : moduleObjects) m->GetComponent<ModuleController>()->obstacleLevel = row.obstacleLevel;
    player->magnetChance = 0;
    player->boostChance = 0;
    player->currentLevel = row.playerLevel;
    player->boostActive = row.boost;
    engine->Step();
    ASSERT_TRUE(engine->RunUntil([&] { return player->ModulesPassed() == 1; }, 60 * 5));
    GameObject* shown = manager->lastModule;
    EXPECT_EQ(ObstaclesOn(shown), row.expectObstacles);
    EXPECT_EQ(shown->GetComponent<ModuleController>()->shownOpen, row.expectOpen);
    if (row.expectOpen) ExpectOnTheLine(*manager, shown, 6);
    else EXPECT_NEAR(shown->GetChild(2)->transform()->position().x, 4, 1e-3f);
  }
}

}  // namespace
}  // namespace runner_test
