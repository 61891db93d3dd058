// FlightPlan: the target keeps clear of near obstacles, goes for pick-ups, prefers oxygen
// when it runs low, and ignores what is behind or far ahead.
#include "game/pilot/flight_plan.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Vector2;
using engine::Vector3;
using Kind = SeenThing::Kind;

namespace {

// Turns a centre and a full size into corners: centre (0, 3, 15) with size (6, 6, 1) gives (-3, 0,
// 14.5) to (3, 6, 15.5).
SeenThing Box(Kind kind, Vector3 centre, Vector3 size) { return {kind, centre - size * 0.5f, centre + size * 0.5f}; }

// Being outside the widened box on one axis is enough, since the jet may pass beside, over or
// under. Depth plays no part, and a point exactly on the edge does not count as clear.
bool Clear(Vector2 p, const SeenThing& obstacle, Vector2 clearance) {
  return p.x < obstacle.min.x - clearance.x || p.x > obstacle.max.x + clearance.x || p.y < obstacle.min.y - clearance.y ||
         p.y > obstacle.max.y + clearance.y;
}

}  // namespace

// The cases give one view each and check the target by a range, not an exact point, so the tuning
// can change a little without breaking them.
TEST(FlightPlan, TargetsAvoidNearObstaclesAndSeekPickups) {
  struct Case {
    const char* name;
    std::vector<SeenThing> things;
    float oxygen;
    std::function<void(Vector2)> check;
    Vector3 from = {0, 3, 0};  ///< where the jet is
  };
  const SeenThing wall = Box(Kind::Obstacle, {0, 3, 15}, {6, 6, 1});
  const Case cases[] = {
      {"an obstacle straight ahead is flown around", {wall}, 100,
       [&](Vector2 t) { EXPECT_TRUE(Clear(t, wall, FlightTuning{}.clearance)) << t.x << "," << t.y; }},
      {"a coin on the right draws the jet there", {Box(Kind::Coin, {4, 2, 20}, {1, 1, 1})}, 100,
       [](Vector2 t) {
         // The coin is 1 wide, so a target within half a unit of its centre still lies on it. The
         // extra 0.01 is for rounding.
         EXPECT_NEAR(t.x, 4, 0.51f);
         EXPECT_NEAR(t.y, 2, 0.51f);
       }},
      {"low oxygen: the oxygen on the left beats the coin on the right",
       {Box(Kind::Coin, {4, 3, 20}, {1, 1, 1}), Box(Kind::Oxygen, {-4, 3, 25}, {1, 1, 1})}, 30,
       [](Vector2 t) { EXPECT_LT(t.x, -3); }},
      {"a coin behind an obstacle is not worth the crash",
       {Box(Kind::Coin, {0, 3, 20}, {1, 1, 1}), wall}, 100,
       [&](Vector2 t) { EXPECT_TRUE(Clear(t, wall, FlightTuning{}.clearance)) << t.x << "," << t.y; }},
      {"a far block does not draw the jet into the near wall around a gap",
       {Box(Kind::Obstacle, {-4, 4.5f, 6}, {6, 9, 1}), Box(Kind::Obstacle, {5.25f, 4.5f, 6}, {5.5f, 9, 1}),
        Box(Kind::Obstacle, {0.75f, 7.75f, 6}, {3.5f, 2.5f, 1}), Box(Kind::Obstacle, {0.75f, 1.5f, 6}, {3.5f, 3, 1}),
        Box(Kind::Obstacle, {0, 3, 26}, {20, 6, 4})},
       100,
       [](Vector2 t) {
         // The four near blocks leave a gap from x -1 to 2.5 and y 3 to 6.5. The target has to
         // keep 1 unit from its sides and 0.5 from its top and bottom. The far block reaches up to
         // y 6, which would tempt the jet to climb too early.
         EXPECT_GT(t.x, -1 + 1.0f);
         EXPECT_LT(t.x, 2.5f - 1.0f);
         EXPECT_GT(t.y, 3 + 0.5f) << "through the gap, not over the far block into the top of the wall";
         EXPECT_LT(t.y, 6.5f - 0.5f);
       }},
      {"no crossing in front of a near pillar to reach a coin on its other side",
       {Box(Kind::Obstacle, {0, 4.5f, 4}, {1.3f, 9, 1}), Box(Kind::Coin, {2, 3, 12}, {1, 1, 1})}, 100,
       [](Vector2 t) { EXPECT_LT(t.x, 0) << "it stays on its side"; }, Vector3{-1.5f, 3, 0}},
      {"obstacles passed or beyond the horizon do not count",
       {Box(Kind::Obstacle, {0, 3, -5}, {20, 20, 1}), Box(Kind::Obstacle, {0, 3, 80}, {20, 20, 1}),
        Box(Kind::Coin, {1, 3, 10}, {1, 1, 1})},
       100, [](Vector2 t) { EXPECT_NEAR(t.x, 1, 0.51f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlightView view;
    view.player = c.from;
    view.oxygen = c.oxygen;
    view.things = c.things;
    Vector2 t = ChooseTarget(view, {c.from.x, c.from.y});
    // The bounds hold in every case, whatever the case itself checks.
    EXPECT_GE(t.x, view.minBounds.x);
    EXPECT_LE(t.x, view.maxBounds.x);
    EXPECT_GE(t.y, view.minBounds.y);
    EXPECT_LE(t.y, view.maxBounds.y);
    c.check(t);
  }
}

TEST(FlightPlan, NothingInViewHoldsTheMiddleAndADegenerateRectangleItsOnlyPoint) {
  FlightView view;
  view.player = {1, 2, 0};
  // Neither the player's place (1, 2) nor the second argument (2, 3) pulls the result away from
  // the middle.
  EXPECT_EQ(ChooseTarget(view, {2, 3}), (Vector2{0, 3.25f})) << "the middle of the default rectangle";
  view.minBounds = view.maxBounds = {1, 2};
  // The obstacle covers x -1 to 3 and y 0 to 4, so the only allowed point is blocked and still has
  // to be returned.
  view.things = {Box(Kind::Obstacle, {1, 2, 5}, {4, 4, 1})};
  EXPECT_EQ(ChooseTarget(view, {0, 0}), (Vector2{1, 2})) << "no room: the only point, never outside";
}
