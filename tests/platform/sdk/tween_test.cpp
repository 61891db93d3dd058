#include "platform/sdk/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "tests/support/scene_ref.h"

using engine::Ease;
using engine::EaseValue;
using engine::Engine;
using engine::GameObject;
using engine::Log;
using engine::LogLevel;
using engine::Object;
using engine::Transform;
using engine::Tween;
using engine::Vector3;

namespace {

// Turns seconds into frame counts; the counts below assume this rate of the simulated clock.
constexpr int FPS = 60;
// No axis is zero, so moving to the offset instead of by it would end in the wrong place.
const Vector3 START{1, 2, 3};
const Vector3 OFFSET{-5, 0.25f, 0};

// An engine on the simulated clock (60 frames a second) and one object to tween.
class TweenTest : public ::testing::Test {
 protected:
  // The engine is a member and so exists before SetUp runs, which creating an object depends on.
  void SetUp() override {
    Log::BeginCapture();
    jet = GameObject::Create("Jet");
    jet->transform()->set_localPosition(START);
  }
  void TearDown() override { Log::EndCapture(); }
  [[nodiscard]] Vector3 Pos() const { return jet->transform()->localPosition(); }

  Engine engine;
  veyra_test::SceneRef<GameObject> jet{"jet"};
};

// For positions midway, where rounding of the per-frame steps is allowed. End points are mostly
// compared exactly instead.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTest, MoveByEndsExactlyOnTheOffsetAndCompletesOnce) {
  // The selection includes curves that overshoot and curves that start very slowly, since the end
  // must be exact whatever the path.
  for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack, Ease::InExpo, Ease::InOutSine}) {
    SCOPED_TRACE(static_cast<int>(ease));
    // The previous round left the object at the end point.
    jet->transform()->set_localPosition(START);
    int completions = 0;
    int64_t completedFrame = -1;
    Tween tween = Tween::MoveBy(jet->transform(), OFFSET, 1.0f, ease).OnComplete([&] {
      ++completions;
      completedFrame = engine.clock().FrameCount();
    });
    int64_t begin = engine.clock().FrameCount();
    // After 59 frames 59/60 of a second has passed, so the tween must still be active; the 60th
    // frame completes it.
    engine.Run(FPS - 1);
    EXPECT_EQ(completions, 0) << "not before a full second";
    EXPECT_TRUE(tween.IsActive());
    engine.Run(1);
    EXPECT_EQ(Pos(), START + OFFSET) << "exactly, not nearly";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedFrame, begin + FPS);
    EXPECT_FALSE(tween.IsActive());
    engine.Run(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Pos(), START + OFFSET) << "an ended tween leaves the object alone";
  }
}

TEST_F(TweenTest, MoveByFollowsItsEaseMidway) {
  Tween linear = Tween::MoveBy(jet->transform(), OFFSET, 1.0f, Ease::Linear);
  engine.Run(FPS / 2);
  EXPECT_FLOAT_EQ(linear.ElapsedPercentage(), 0.5f);
  EXPECT_FLOAT_EQ(linear.Duration(), 1.0f);
  ExpectNear(Pos(), START + OFFSET * 0.5f);
  // Without the kill, the remaining half of this move would be added to the next one.
  linear.Kill();

  jet->transform()->set_localPosition(START);
  Tween::MoveBy(jet->transform(), OFFSET, 2.0f);  // OutQuad: three quarters of the way at half time
  engine.Run(FPS);
  // Sixty frames are half of the two seconds, and OutQuad gives 1 - (1 - 0.5) * (1 - 0.5) = 0.75.
  // No ease was passed, so this also pins the default.
  ExpectNear(Pos(), START + OFFSET * 0.75f);
}

// Starts a single tween from inside a frame; the flag keeps later frames from adding more.
struct StartsTweenInUpdate final : engine::Behaviour {
  Vector3 offset;
  bool started = false;
  void Update() override {
    if (started) return;
    started = true;
    Tween::MoveBy(transform(), offset, 1.0f, Ease::Linear);
  }
};

TEST_F(TweenTest, ATweenStartedInUpdateFirstMovesOnTheNextFrame) {
  auto* starter = jet->AddComponent<StartsTweenInUpdate>();
  starter->offset = {6, 0, 0};
  engine.Step();
  ASSERT_TRUE(starter->started);
  EXPECT_EQ(Pos(), START) << "the frame that started it has passed already";
  engine.Step();
  // 6 units over 60 frames make 0.1 a frame. The 59 frames that follow bring it to 60 moving
  // frames, one frame later than a tween started between frames.
  ExpectNear(Pos(), START + Vector3{0.1f, 0, 0});
  engine.Run(FPS - 1);
  EXPECT_EQ(Pos(), (START + Vector3{6, 0, 0}));
}

TEST_F(TweenTest, TimeScaleZeroFreezesATween) {
  bool done = false;
  Tween tween = Tween::MoveBy(jet->transform(), OFFSET, 1.0f, Ease::Linear).OnComplete([&] { done = true; });
  // 15 of 60 frames is a quarter of the way, the value that the elapsed share must still have
  // after the freeze.
  engine.Run(15);
  Vector3 frozen = Pos();
  engine.clock().SetTimeScale(0);
  // Five seconds of frames is far longer than the tween, so it would have ended if it ignored the
  // time scale.
  engine.Run(5 * FPS);
  EXPECT_EQ(Pos(), frozen);
  EXPECT_FLOAT_EQ(tween.ElapsedPercentage(), 0.25f);
  EXPECT_FALSE(done);
  engine.clock().SetTimeScale(1);
  // Only the 45 frames left before the freeze are needed, so the pause neither lost nor added
  // time.
  engine.Run(FPS - 15);
  EXPECT_TRUE(done);
  EXPECT_EQ(Pos(), START + OFFSET);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
  int completions = 0;
  Tween stopped = Tween::MoveBy(jet->transform(), OFFSET, 1.0f, Ease::Linear).OnComplete([&] { ++completions; });
  engine.Run(FPS / 2);
  Vector3 midway = Pos();
  stopped.Kill();
  EXPECT_FALSE(stopped.IsActive());
  engine.Run(FPS);
  EXPECT_EQ(Pos(), midway);
  EXPECT_EQ(completions, 0) << "a plain kill does not complete";
  stopped.Kill(true);
  EXPECT_EQ(completions, 0) << "killing an ended tween does nothing";

  Tween finished = Tween::MoveBy(jet->transform(), {0, 0, 4}, 1.0f).OnComplete([&] { ++completions; });
  engine.Run(3);
  // Killing with true applies the rest of the move at once and runs the completion, so the object
  // gains the full 4 units after only three frames.
  finished.Kill(true);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Pos(), (midway + Vector3{0, 0, 4}));

  // Killing by target ends every tween of that target and no other.
  GameObject* other = GameObject::Create("Other");
  Tween::MoveBy(jet->transform(), OFFSET, 1.0f);
  Tween::ShakePosition(jet->transform(), 1.0f, {1, 1, 0});
  Tween keep = Tween::MoveBy(other->transform(), OFFSET, 1.0f);
  EXPECT_EQ(Tween::ActiveCount(jet->transform()), 2);
  // Kill by target returns how many tweens it ended, moves and shakes alike. The count without a
  // target spans the whole engine, which leaves just the one on the other object.
  EXPECT_EQ(Tween::Kill(jet->transform()), 2);
  EXPECT_EQ(Tween::ActiveCount(), 1);
  EXPECT_TRUE(keep.IsActive());
  EXPECT_EQ(Tween::KillAll(), 1);
}

TEST_F(TweenTest, ATweenEndsQuietlyWhenItsTargetIsDestroyed) {
  GameObject* parent = GameObject::Create("Rig");
  GameObject* child = GameObject::Create("Seat", parent);
  int completions = 0;
  Tween own = Tween::MoveBy(jet->transform(), OFFSET, 1.0f).OnComplete([&] { ++completions; });
  // This tween's target is not destroyed directly but goes with its parent, which must end the
  // tween just the same.
  Tween shake = Tween::ShakePosition(child->transform(), 1.0f, {1, 1, 1});
  engine.Run(FPS / 2);
  Object::Destroy(jet);
  Object::Destroy(parent);  // the child goes with it
  // Runs a frame with the targets destroyed while their tweens were half done; the tweens must end
  // without touching them or calling a completion.
  engine.Step();
  engine.Run(FPS);
  EXPECT_FALSE(own.IsActive());
  EXPECT_FALSE(shake.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Warning)) << "nothing to warn about";
}

// Stands for game code that moves the object each frame by adding to its current position.
struct MovesForward final : engine::Behaviour {
  void Update() override { transform()->set_localPosition(transform()->localPosition() + Vector3{0, 0, 0.5f}); }
};

TEST_F(TweenTest, TweensAddUpWithTheGamesOwnMotion) {
  jet->AddComponent<MovesForward>();
  Tween::MoveBy(jet->transform(), {-5, 0, 0}, 1.0f);
  Tween::MoveBy(jet->transform(), {0, 1, 0}, 0.5f, Ease::Linear);
  engine.Run(FPS);
  // The game's motion adds 0.5 * 60 = 30 on z. This works only if a tween adds its own change each
  // frame; writing an absolute position would wipe out the other tween and the game's motion. The
  // shorter tween ends halfway and its 1 on y stays.
  ExpectNear(Pos(), START + Vector3{-5, 1, 0.5f * FPS});
}

TEST_F(TweenTest, ACompletionCanStartTheNextTween) {
  bool back = false;
  // The completion adds a tween while the engine is still dealing with the one that ended, so the
  // set of active tweens must cope with growing at that moment.
  Tween::MoveBy(jet->transform(), OFFSET, 0.5f).OnComplete([&] {
    Tween::MoveBy(jet->transform(), -OFFSET, 0.5f).OnComplete([&] { back = true; });
  });
  engine.Run(FPS / 2);
  EXPECT_EQ(Pos(), START + OFFSET);
  // The one active tween is the return move; the finished one is no longer counted.
  EXPECT_EQ(Tween::ActiveCount(), 1);
  engine.Run(FPS / 2);
  EXPECT_TRUE(back);
  // The way back adds its own rounding, so this end is compared closely but not exactly.
  ExpectNear(Pos(), START, 1e-5f);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsWhereItBegan) {
  struct Case {
    Vector3 strength;
    int vibrato;
    float randomness;
    bool fadeOut;
  };
  const Case cases[] = {
      {{0.5f, 0.5f, 0}, 10, 90, true},   // the obstacle hit
      {{1, 2, 3}, 30, 180, false},
      {{0, 0.2f, 0}, 5, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vibrato);
    jet->transform()->set_localPosition(START);
    bool done = false;
    // The last argument is the seed, fixed so that the shake takes the same path in each run.
    Tween::ShakePosition(jet->transform(), 0.5f, c.strength, c.vibrato, c.randomness, c.fadeOut, 7)
        .OnComplete([&] { done = true; });
    float largest = 0;
    for (int i = 0; i < FPS / 2; ++i) {
      engine.Step();
      Vector3 d = Pos() - START;
      // The bound holds for each axis on its own, so an axis with strength 0 must not move beyond
      // rounding.
      EXPECT_LE(std::fabs(d.x), c.strength.x + 1e-5f);
      EXPECT_LE(std::fabs(d.y), c.strength.y + 1e-5f);
      EXPECT_LE(std::fabs(d.z), c.strength.z + 1e-5f);
      largest = std::max(largest, d.Magnitude());
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(Pos(), START);
    // Guards against a shake that passes the limits by standing still. For strength {1, 2, 3} the
    // length is about 3.74, so some frame must reach more than about 0.94.
    EXPECT_GT(largest, 0.25f * c.strength.Magnitude()) << "it did shake";
  }
}

TEST_F(TweenTest, ShakeIsTheSamePathForTheSameSeed) {
  // Records one position per frame over the whole shake: 0.25 seconds are 15 frames. The shake has
  // ended when the lambda returns, so paths recorded one after another do not mix.
  auto path = [&](uint64_t seed) {
    jet->transform()->set_localPosition(START);
    Tween::ShakePosition(jet->transform(), 0.25f, {1, 1, 0}, 20, 90, true, seed);
    std::vector<Vector3> points;
    for (int i = 0; i < FPS / 4; ++i) {
      engine.Step();
      points.push_back(Pos());
    }
    return points;
  };
  EXPECT_EQ(path(42), path(42));
  EXPECT_NE(path(42), path(43));

  // Without a seed, shakes follow the engine's sequence, which restarts with its seed.
  auto unseeded = [&] {
    Tween::SetRandomSeed(5);
    // Seed 0 means no seed of its own. The shake then draws from the shared sequence, which has
    // just been restarted, so both calls must give the same path.
    return path(0);
  };
  std::vector<Vector3> first = unseeded();
  EXPECT_EQ(unseeded(), first);
}

TEST_F(TweenTest, BadArgumentsGiveAnEmptyHandle) {
  // A null target is reported as an error in the log, and the caller still gets a handle that can
  // be used.
  Tween none = Tween::MoveBy(nullptr, OFFSET, 1.0f);
  EXPECT_FALSE(none.IsActive());
  EXPECT_TRUE(Log::CapturedContains("MoveBy: no target", LogLevel::Error));
  EXPECT_FALSE(Tween::ShakePosition(jet->transform(), -1.0f, {1, 1, 1}).IsActive());
  // A NaN fails ordinary range comparisons, so it needs refusing as well as the negative duration
  // above.
  EXPECT_FALSE(Tween::MoveBy(jet->transform(), OFFSET, std::nanf("")).IsActive());
  // Calls can be chained onto a failed start without checking it first.
  none.OnComplete([] {}).Kill(true);  // harmless on an empty handle
  EXPECT_EQ(none.ElapsedPercentage(), 0.0f);

  // A zero-length tween completes on its first frame.
  bool done = false;
  // A duration of 0 is valid, unlike a negative one: the whole offset is applied in one frame and
  // the completion still runs.
  Tween::MoveBy(jet->transform(), OFFSET, 0.0f).OnComplete([&] { done = true; });
  engine.Step();
  EXPECT_TRUE(done);
  EXPECT_EQ(Pos(), START + OFFSET);
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
  // Walks the enum by number up to InOutBack, so a curve added after that one is not covered until
  // this bound moves. Times outside 0 to 1 must be clamped, and the ends must be exact because the
  // end points of tweens depend on it.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBack); ++i) {
    auto ease = static_cast<Ease>(i);
    EXPECT_EQ(EaseValue(ease, 0), 0.0f) << i;
    EXPECT_EQ(EaseValue(ease, 1), 1.0f) << i;
    EXPECT_EQ(EaseValue(ease, -2), 0.0f) << i;
    EXPECT_EQ(EaseValue(ease, 3), 1.0f) << i;
  }
  struct Case {
    Ease ease;
    float t, value;
  };
  // Values worked out by hand. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and at 0.75 it
  // mirrors to 1 - 0.125 = 0.875.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},    {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},  {Ease::InOutSine, 0.5f, 0.5f},  {Ease::InOutCubic, 0.5f, 0.5f},
  };
  for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-6f) << static_cast<int>(c.ease);
  // Clamping applies to the time, not to the result: InBack dips below 0 near its start and
  // OutBack rises above 1 near its end.
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f) << "Back curves overshoot";
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
}

}  // namespace
