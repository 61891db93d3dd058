// NovicePilot: what a first-time player sees (only the near track), what it wants (a turn
// towards where it wants to be, more the further off, the axis further off first), and how
// its hands answer: a reaction time late, by taps of 0.1 to 0.3 s, at most three a second,
// one key at a time, each tap watched before the next.
#include "game/pilot/novice_pilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr double FRAME = 1.0 / 60;

struct Tap {
  SteerKey key;
  double down, up;
};

// Steps `pilot` at 60 frames a second from `from` for `seconds`, with the wish `wishAt(t)`;
// the taps it made (a tap still held at the end is closed there).
template <class WishAt>
std::vector<Tap> Drive(NovicePilot& pilot, double from, double seconds, WishAt wishAt) {
  std::vector<Tap> taps;
  SteerKey held = SteerKey::None;
  const int frames = static_cast<int>(std::lround(seconds / FRAME));
  for (int i = 0; i <= frames; ++i) {
    const double t = from + i * FRAME;
    const SteerKey key = pilot.Step(t, wishAt(t));
    if (key != held) {
      if (held != SteerKey::None) taps.back().up = t;
      if (key != SteerKey::None) taps.push_back({key, t, -1});
      // A key is never swapped for another in one step: the old one is seen up first.
      EXPECT_TRUE(held == SteerKey::None || key == SteerKey::None) << "at " << t;
      held = key;
    }
  }
  if (held != SteerKey::None) taps.back().up = from + frames * FRAME;
  return taps;
}

SeenThing Thing(SeenThing::Kind kind, float z) { return {kind, {-0.5f, 2, z - 0.5f}, {0.5f, 3, z + 0.5f}}; }

}  // namespace

TEST(NovicePilot, SeesOnlyWhatIsNearAhead) {
  FlightView view;
  view.player = {0, 3, 100};
  for (float z : {90.0f, 101.0f, 124.0f, 125.4f, 126.0f, 160.0f}) view.things.push_back(Thing(SeenThing::Kind::Coin, z));
  view.things.push_back(Thing(SeenThing::Kind::Obstacle, 140));
  LimitSight(view, 25);
  std::vector<float> kept;
  for (const SeenThing& s : view.things) kept.push_back(s.min.z + 0.5f);
  // By its near end: a box whose front is within 25 m is seen, the rest not.
  EXPECT_EQ(kept, (std::vector<float>{90, 101, 124, 125.4f}));
}

TEST(NovicePilot, WantsToTurnTowardsWhereTheJetShouldBeByMoreTheFurtherOff) {
  const NoviceTuning t;
  const struct {
    Vector2 target, jet, drift;
    float yaw, pitch;
  } rows[] = {
      {{0, 3}, {0, 3}, {0, 0}, 0, 0},
      {{2, 3}, {0, 3}, {0, 0}, 30, 0},    // right of it: turn right
      {{-1, 3}, {0, 3}, {0, 0}, -15, 0},  // left: turn left, half as far
      {{6, 3}, {-6, 3}, {0, 0}, 50, 0},   // far off: no wider than it dares
      {{2, 3}, {0, 3}, {4, 0}, 0, 0},     // drifting there already: it lets the jet go
      {{0, 5}, {0, 3}, {0, 0}, 0, -24},   // too low: look up (a negative pitch) to climb
      {{0, 0}, {0, 5}, {0, 0}, 0, 30},    // far too high: dive, no steeper than it dares
  };
  for (const auto& row : rows) {
    const ViewTurn turn = WantedTurn(row.target, row.jet, row.drift, t);
    EXPECT_NEAR(turn.yaw, row.yaw, 1e-4f) << row.target.x << " from " << row.jet.x;
    EXPECT_NEAR(turn.pitch, row.pitch, 1e-4f) << row.target.y << " from " << row.jet.y;
  }
}

TEST(NovicePilot, TapsTheKeyOfTheAxisFurtherOffAndLetsSmallDifferencesBe) {
  const NoviceTuning t;  // dead bands 6 and 8 degrees, the longest tap for 30 past them
  const struct {
    float wantYaw, wantPitch, viewYaw, viewPitch;
    SteerKey key;
    float strength;
  } rows[] = {
      {5, 0, 0, 0, SteerKey::None, 0},       // within the dead band
      {0, -7, 0, 0, SteerKey::None, 0},
      {21, 0, 0, 0, SteerKey::Right, 0.5f},
      {-10, 0, 20, 0, SteerKey::Left, 0.8f},  // turned too far right: back left
      {0, 0, -60, 0, SteerKey::Right, 1},     // more than the longest tap gives: the longest
      {0, -20, 0, 0, SteerKey::Up, 0.4f},
      {0, 20, 0, -10, SteerKey::Down, 22.0f / 30},
      {12, -30, 0, 0, SteerKey::Up, 22.0f / 30},  // both off: the one further past its band
      {30, -20, 0, 0, SteerKey::Right, 0.8f},
  };
  for (const auto& row : rows) {
    const SteerWish wish = WishFor(row.wantYaw, row.wantPitch, row.viewYaw, row.viewPitch, t);
    EXPECT_EQ(wish.key, row.key) << row.wantYaw << "," << row.wantPitch << " from " << row.viewYaw << "," << row.viewPitch;
    EXPECT_NEAR(wish.strength, row.strength, 1e-4f) << row.wantYaw << "," << row.wantPitch;
  }
}

TEST(NovicePilot, ActsAReactionTimeLateByShortTapsAtMostThreeASecond) {
  const NoviceTuning t;
  // A wish that appears at 1 s and changes strength and side every 0.7 s from then on
  // (between frames, so no change falls on a frame's time).
  auto wishAt = [](double now) {
    if (now < 1.0) return SteerWish{};
    const int phase = static_cast<int>((now - 1.005) / 0.7);
    return SteerWish{phase % 2 ? SteerKey::Left : SteerKey::Right, static_cast<float>((phase * 0.37) - std::floor(phase * 0.37))};
  };
  NovicePilot pilot(t);
  const std::vector<Tap> taps = Drive(pilot, 0, 20, wishAt);
  ASSERT_GE(taps.size(), 15u);
  EXPECT_NEAR(taps.front().down, 1.0 + t.reactionSeconds, FRAME + 1e-9) << "what it saw at 1 s, it acts on 0.35 s later";
  for (size_t i = 0; i < taps.size(); ++i) {
    const double length = taps[i].up - taps[i].down;
    EXPECT_GE(length, t.shortestTap - 1e-9) << i;
    EXPECT_LE(length, t.longestTap + 1e-9) << i;
    // Any one second holds at most three tap starts.
    if (i >= 3) {
      EXPECT_GE(taps[i].down - taps[i - 3].down, 1.0 - 1e-9) << i;
    }
    // Each tap waits for a look at what the previous one did.
    if (i >= 1) {
      EXPECT_GE(taps[i].down - taps[i - 1].up, t.reactionSeconds - 1e-9) << i;
    }
  }
  // The tap's side follows the wish of a reaction time before.
  for (const Tap& tap : taps) EXPECT_EQ(tap.key, wishAt(tap.down - t.reactionSeconds).key) << tap.down;
}

TEST(NovicePilot, TheTapsLengthFollowsTheWishAndEvenAQuickerRuleKeepsThreeASecond) {
  NoviceTuning quick;
  quick.reactionSeconds = 0;  // a wish acted on at once: only the taps' own limits hold
  for (float strength : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(strength);
    NovicePilot pilot(quick);
    const std::vector<Tap> taps = Drive(pilot, 0, 2.99, [&](double) { return SteerWish{SteerKey::Up, strength}; });
    ASSERT_GE(taps.size(), 3u);
    for (const Tap& tap : taps) EXPECT_NEAR(tap.up - tap.down, 0.1 + 0.2 * strength, FRAME * 0.5);
    for (size_t i = 3; i < taps.size(); ++i) EXPECT_GE(taps[i].down - taps[i - 3].down, 1.0 - 1e-9);
    EXPECT_LE(taps.size(), 9u) << "three a second over three seconds";
  }
}

TEST(NovicePilot, ResetLetsGoAndForgetsWhatItWanted) {
  NovicePilot pilot;
  (void)Drive(pilot, 0, 0.4, [](double) { return SteerWish{SteerKey::Right, 1}; });
  ASSERT_EQ(pilot.held(), SteerKey::Right) << "a tap is under way";
  pilot.Reset();
  EXPECT_EQ(pilot.held(), SteerKey::None);
  // Nothing wanted since: the old wish does not come back a reaction time later.
  const std::vector<Tap> taps = Drive(pilot, 0.5, 2, [](double) { return SteerWish{}; });
  EXPECT_TRUE(taps.empty());
}
