#include "platform/engine/input/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input_config.h"

using engine::Input;
using engine::KeyCode;
using engine::Log;
using engine::Quaternion;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr double DT = 1.0 / 60;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::BeginCapture(); }
  // The registration is cleared while the log is still captured and before the fixture's own Input
  // is destroyed, so no test hands a stale instance to the next.
  void TearDown() override {
    Input::SetCurrent(nullptr);
    Log::EndCapture();
  }
  void Frame() { input.BeginFrame(DT); }
  // Gives read-only access. Tests that have to switch a sensor on call input.State() directly,
  // since SetEnabled changes the state.
  const engine::InputState& S() const { return input.State(); }

  Input input;
};

TEST_F(InputTest, KeyIsDownOneFrameHeldUntilReleasedAndUpOneFrame) {
  input.FeedKey(KeyCode::Space, true);
  EXPECT_FALSE(S().GetKey(KeyCode::Space)) << "nothing changes before the frame latches";
  Frame();
  EXPECT_TRUE(S().GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(S().GetKey(KeyCode::Space));
  EXPECT_FALSE(S().GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(S().AnyKey());
  EXPECT_TRUE(S().AnyKeyDown());

  input.FeedKey(KeyCode::Space, true);  // key repeat from the window is not a new press
  Frame();
  EXPECT_FALSE(S().GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(S().GetKey(KeyCode::Space));
  EXPECT_FALSE(S().AnyKeyDown());
  Frame();
  EXPECT_TRUE(S().GetKey(KeyCode::Space)) << "held with no new events";

  // The release frame reports up and no longer reports held, so the two never overlap for a key
  // that was down before the frame.
  input.FeedKey(KeyCode::Space, false);
  Frame();
  EXPECT_TRUE(S().GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(S().GetKey(KeyCode::Space));
  EXPECT_FALSE(S().AnyKey());
  Frame();
  EXPECT_FALSE(S().GetKeyUp(KeyCode::Space));
}

// A tap shorter than a frame is never lost: it is held for one frame, then lets go.
TEST_F(InputTest, PressAndReleaseBetweenFramesIsAPressThenAReleaseInTheNextFrame) {
  struct Step {
    bool down, held, up;
  };
  const struct {
    const char* name;
    std::vector<std::pair<KeyCode, bool>> fed;  // all between two frames
    KeyCode key;
    std::vector<Step> frames;  // what the key reads in the frames that follow
  } cases[] = {
      {"key down and up", {{KeyCode::Return, true}, {KeyCode::Return, false}}, KeyCode::Return,
       {{true, true, false}, {false, false, true}, {false, false, false}}},
      {"down, up, down", {{KeyCode::A, true}, {KeyCode::A, false}, {KeyCode::A, true}}, KeyCode::A,
       {{true, true, false}, {false, false, true}, {true, true, false}, {false, true, false}}},
      {"mouse button", {{KeyCode::Mouse0, true}, {KeyCode::Mouse0, false}}, KeyCode::Mouse0,
       {{true, true, false}, {false, false, true}}},
      {"a release of a key never pressed", {{KeyCode::Tab, false}}, KeyCode::Tab, {{false, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input fresh;
    for (const auto& [key, down] : c.fed) {
      if (key == KeyCode::Mouse0) fresh.FeedMouseButton(0, down);
      else fresh.FeedKey(key, down);
    }
    for (size_t f = 0; f < c.frames.size(); ++f) {
      fresh.BeginFrame(DT);
      const engine::InputState& s = fresh.State();
      EXPECT_EQ(s.GetKeyDown(c.key), c.frames[f].down) << "frame " << f + 1;
      EXPECT_EQ(s.GetKey(c.key), c.frames[f].held) << "frame " << f + 1;
      EXPECT_EQ(s.GetKeyUp(c.key), c.frames[f].up) << "frame " << f + 1;
      EXPECT_EQ(s.AnyKey(), c.frames[f].held) << "frame " << f + 1;
    }
  }
}

// The held frame of a short tap reaches the named axes and buttons too, and other keys fed
// in the same batch are not held back.
TEST_F(InputTest, AShortTapMovesItsAxisAndLeavesOtherKeysOnTime) {
  engine::InputConfig config;
  engine::InputAxis axis;
  axis.name = "Horizontal";
  axis.positiveButton = KeyCode::RightArrow;
  axis.negativeButton = KeyCode::LeftArrow;
  axis.sensitivity = 3;
  axis.gravity = 3;
  config.axes.push_back(axis);
  input.SetConfig(config);
  input.FeedKey(KeyCode::RightArrow, true);
  input.FeedKey(KeyCode::RightArrow, false);
  input.FeedKey(KeyCode::Space, true);
  Frame();
  EXPECT_GT(S().GetAxis("Horizontal"), 0) << "the tap turned the axis for its frame";
  EXPECT_FLOAT_EQ(S().GetAxisRaw("Horizontal"), 1);
  EXPECT_TRUE(S().GetButtonDown("Horizontal"));
  EXPECT_TRUE(S().GetKeyDown(KeyCode::Space));
  input.FeedKey(KeyCode::Space, false);
  Frame();
  EXPECT_FLOAT_EQ(S().GetAxisRaw("Horizontal"), 0);
  EXPECT_TRUE(S().GetButtonUp("Horizontal"));
  EXPECT_TRUE(S().GetKeyUp(KeyCode::Space)) << "a key with nothing held back lets go in its own frame";
}

TEST_F(InputTest, KeysReadByNameAndUnknownNamesLogOnce) {
  input.FeedKey(KeyCode::LeftShift, true);
  Frame();
  EXPECT_TRUE(S().GetKey("left shift"));
  EXPECT_TRUE(S().GetKeyDown("LeftShift"));
  EXPECT_FALSE(S().GetKey("nokey"));
  EXPECT_FALSE(S().GetKeyDown("nokey"));
  // Two failed lookups through two different queries give one log line, so a game that asks for a
  // bad name every frame does not flood the log.
  EXPECT_EQ(Log::CapturedCount("\"nokey\""), 1);
}

TEST_F(InputTest, MouseButtonsPositionDeltaAndScroll) {
  input.FeedMouseMove({100, 50});
  input.FeedMouseMove({110, 45});
  input.FeedMouseButton(1, true);
  input.FeedMouseScroll({0, 1});
  input.FeedMouseScroll({0, 2});
  Frame();
  EXPECT_EQ(S().MousePosition(), (Vector2{110, 45}));
  // The delta adds up every move since the last frame: (100, 50) from the starting origin plus
  // (10, -5). It equals the position only because the pointer began at (0, 0).
  EXPECT_EQ(S().MouseDelta(), (Vector2{110, 45}));
  EXPECT_EQ(S().MouseScrollDelta(), (Vector2{0, 3}));
  EXPECT_TRUE(S().GetMouseButtonDown(1));
  EXPECT_TRUE(S().GetMouseButton(1));
  // A mouse button is also a key code, so the same press answers both kinds of query.
  EXPECT_TRUE(S().GetKey(KeyCode::Mouse1));
  EXPECT_FALSE(S().GetMouseButton(0));

  input.FeedMouseDelta({3, -4});  // pointer locked: motion without moving
  input.FeedMouseButton(1, false);
  Frame();
  EXPECT_EQ(S().MousePosition(), (Vector2{110, 45}));
  EXPECT_EQ(S().MouseDelta(), (Vector2{3, -4}));
  EXPECT_EQ(S().MouseScrollDelta(), (Vector2{0, 0})) << "scroll is per frame";
  EXPECT_TRUE(S().GetMouseButtonUp(1));
  // Index 7 is past the last mouse button; the query answers false instead of failing.
  EXPECT_FALSE(S().GetMouseButton(7));

  Frame();
  EXPECT_EQ(S().MouseDelta(), (Vector2{0, 0}));
}

TEST_F(InputTest, TouchWalksThroughEveryPhase) {
  // The finger id, 3, is the device's own number. GetTouch takes a position in the list of current
  // touches, so this finger is read at index 0.
  input.FeedTouch(3, TouchPhase::Began, {100, 200});
  Frame();
  ASSERT_EQ(S().TouchCount(), 1);
  EXPECT_EQ(S().GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(S().GetTouch(0).fingerId, 3);
  EXPECT_EQ(S().GetTouch(0).position, (Vector2{100, 200}));
  EXPECT_EQ(S().GetTouch(0).deltaPosition, (Vector2{0, 0}));

  // No event was fed, so the phase is worked out by the latch: a finger that is down and did not
  // move turns Stationary.
  Frame();
  EXPECT_EQ(S().GetTouch(0).phase, TouchPhase::Stationary);

  input.FeedTouch(3, TouchPhase::Moved, {110, 200});
  input.FeedTouch(3, TouchPhase::Moved, {120, 190});
  Frame();
  EXPECT_EQ(S().GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(S().GetTouch(0).position, (Vector2{120, 190}));
  // Measured from the position of the last frame, (100, 200), to the newest one, (120, 190). The
  // point in between is not reported separately.
  EXPECT_EQ(S().GetTouch(0).deltaPosition, (Vector2{20, -10})) << "moves between frames add up";

  Frame();
  EXPECT_EQ(S().GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(S().GetTouch(0).deltaPosition, (Vector2{0, 0}));

  input.FeedTouch(3, TouchPhase::Ended, {125, 190});
  Frame();
  ASSERT_EQ(S().TouchCount(), 1) << "the Ended frame still lists the touch";
  EXPECT_EQ(S().GetTouch(0).phase, TouchPhase::Ended);
  // The end event carries its own position, so the last bit of movement, from 120 to 125, is still
  // reported.
  EXPECT_EQ(S().GetTouch(0).deltaPosition, (Vector2{5, 0}));
  Frame();
  EXPECT_EQ(S().TouchCount(), 0);
}

TEST_F(InputTest, QuickTapKeepsBeganAndEndedInSeparateFrames) {
  // A touch has one phase per frame, so an end that arrives together with its begin waits for the
  // next frame. Keys differ: their down and up are separate flags and can share a frame.
  input.FeedTouch(0, TouchPhase::Began, {10, 10});
  input.FeedTouch(0, TouchPhase::Ended, {12, 10});
  input.FeedTouch(1, TouchPhase::Began, {50, 50});
  input.FeedTouch(1, TouchPhase::Canceled, {50, 50});
  Frame();
  ASSERT_EQ(S().TouchCount(), 2);
  EXPECT_EQ(S().GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(S().GetTouch(1).phase, TouchPhase::Began);
  // No feed happens before this frame; the end and the cancel it shows are the ones held back from
  // the first.
  Frame();
  ASSERT_EQ(S().TouchCount(), 2);
  EXPECT_EQ(S().GetTouch(0).phase, TouchPhase::Ended);
  // The end position is held back along with the phase, so it appears only now.
  EXPECT_EQ(S().GetTouch(0).position, (Vector2{12, 10}));
  EXPECT_EQ(S().GetTouch(1).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(S().TouchCount(), 0);
}

TEST_F(InputTest, TouchEventsForAFingerThatIsNotDownAreIgnoredWithAWarning) {
  // A move or an end cannot create a touch: the list stays empty and each stray event is named in
  // a warning.
  input.FeedTouch(5, TouchPhase::Moved, {1, 1});
  input.FeedTouch(6, TouchPhase::Ended, {1, 1});
  Frame();
  EXPECT_EQ(S().TouchCount(), 0);
  EXPECT_TRUE(Log::CapturedContains("Touch 5 moved without having begun", engine::LogLevel::Warning));
  EXPECT_TRUE(Log::CapturedContains("Touch 6 ended without having begun", engine::LogLevel::Warning));

  engine::Touch t = S().GetTouch(0);  // out of range: logged, default touch
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(Log::CapturedContains("GetTouch(0) is out of range", engine::LogLevel::Error));
}

TEST_F(InputTest, AccelerometerAndCompassLatchAtFrameStart) {
  EXPECT_EQ(S().Acceleration(), (Vector3{0, 0, -1})) << "a phone lying face up";
  input.SetAcceleration({0.3f, 0, -0.9f});
  input.SetCompassHeading(90, 92);
  // The setters have run, but the readings still show the resting value, as they change only when
  // the frame latches.
  EXPECT_EQ(S().Acceleration(), (Vector3{0, 0, -1}));
  Frame();
  EXPECT_EQ(S().Acceleration(), (Vector3{0.3f, 0, -0.9f}));
  EXPECT_EQ(S().Compass().MagneticHeading(), 0) << "disabled compass reads 0";
  input.State().Compass().SetEnabled(true);
  // Enabling works on the heading that was already latched, so no further frame is needed.
  EXPECT_EQ(S().Compass().MagneticHeading(), 90);
  EXPECT_EQ(S().Compass().TrueHeading(), 92);
}

TEST_F(InputTest, AbsentGyroscopeCannotBeEnabledAndReadsNeutral) {
  // The backend feeds values without ever saying that a gyroscope is present. They must stay
  // hidden, and the request to enable must be dropped.
  input.SetGyroAttitude(Quaternion::Euler(10, 20, 30));
  input.SetGyroRotationRate({1, 2, 3});
  Frame();
  engine::GyroscopeSensor& gyro = input.State().Gyro();
  EXPECT_FALSE(gyro.Present());
  gyro.SetEnabled(true);
  EXPECT_FALSE(gyro.Enabled());
  EXPECT_EQ(gyro.Attitude(), Quaternion::identity());
  EXPECT_EQ(gyro.RotationRate(), (Vector3{}));
}

TEST_F(InputTest, PresentGyroscopeReportsWhatTheBackendFedOnceEnabled) {
  Quaternion attitude = Quaternion::Euler(10, 20, 30);
  input.SetGyroPresent(true);
  input.SetGyroAttitude(attitude);
  input.SetGyroRotationRate({1, 2, 3});
  input.SetGyroGravity({0, -1, 0});
  input.SetGyroUserAcceleration({0.1f, 0, 0});
  Frame();
  engine::GyroscopeSensor& gyro = input.State().Gyro();
  ASSERT_TRUE(gyro.Present());
  EXPECT_EQ(gyro.Attitude(), Quaternion::identity()) << "disabled until the game asks";
  // The readings were latched while the sensor was still off, so they show up as soon as it is
  // enabled.
  gyro.SetEnabled(true);
  ASSERT_TRUE(gyro.Enabled());
  EXPECT_EQ(gyro.Attitude(), attitude);
  EXPECT_EQ(gyro.RotationRate(), (Vector3{1, 2, 3}));
  EXPECT_EQ(gyro.Gravity(), (Vector3{0, -1, 0}));
  EXPECT_EQ(gyro.UserAcceleration(), (Vector3{0.1f, 0, 0}));

  input.SetGyroPresent(false);  // the simulated device loses its gyroscope
  Frame();
  // Losing the device also switches the sensor off. The reference taken earlier stays usable and
  // sees the change.
  EXPECT_FALSE(gyro.Enabled());
  EXPECT_EQ(gyro.Attitude(), Quaternion::identity());
}

TEST_F(InputTest, JoystickButtonsCountForTheirJoystickAndForAnyJoystick) {
  input.SetJoystickName(1, "Pad B");
  input.FeedJoystickButton(0, 2, true);
  input.FeedJoystickButton(1, 2, true);
  Frame();
  // The list runs up to the highest named joystick, with empty text for the unnamed one before it,
  // so a list index is also a joystick index.
  EXPECT_EQ(S().GetJoystickNames(), (std::vector<std::string>{"", "Pad B"}));
  EXPECT_TRUE(S().GetKeyDown(engine::JoystickButtonKey(0, 2)));
  EXPECT_TRUE(S().GetKey("joystick 2 button 2"));
  EXPECT_TRUE(S().GetKeyDown(KeyCode::JoystickButton2));
  EXPECT_TRUE(S().AnyKey());

  input.FeedJoystickButton(0, 2, false);
  Frame();
  EXPECT_TRUE(S().GetKeyUp("joystick 1 button 2"));
  EXPECT_TRUE(S().GetKey(KeyCode::JoystickButton2)) << "joystick 2 still holds it";
  // The shared code is down while any joystick holds the button, so its release waits until the
  // last one lets go.
  EXPECT_FALSE(S().GetKeyUp(KeyCode::JoystickButton2));

  input.SetJoystickAxis(1, 3, 2.0f);  // clamped
  Frame();
  EXPECT_FLOAT_EQ(S().GetJoystickAxis(1, 3), 1.0f);
  // Joystick axes run 0..9; reading axis 10 gives 0.
  EXPECT_FLOAT_EQ(S().GetJoystickAxis(1, 10), 0.0f);

  input.SetJoystickName(1, "");  // unplugging lets go of everything
  Frame();
  // Joystick 1 let go earlier, so unplugging joystick 2 releases the last hold and the shared code
  // reports its up edge now.
  EXPECT_TRUE(S().GetKeyUp(KeyCode::JoystickButton2));
  EXPECT_FALSE(S().GetKey("joystick 2 button 2"));
  EXPECT_FLOAT_EQ(S().GetJoystickAxis(1, 3), 0.0f);
  // With no named joystick left the list shrinks to empty instead of keeping blank entries.
  EXPECT_TRUE(S().GetJoystickNames().empty());
}

TEST_F(InputTest, OutOfRangeFeedsAreIgnoredWithAWarning) {
  // One bad index for each kind of feed: mouse buttons end at 6, joysticks at 7 and axes at 9, and
  // the key code is far past the table. Each feed gives one warning, hence the count of 4.
  input.FeedMouseButton(9, true);
  input.FeedJoystickButton(8, 0, true);
  input.SetJoystickAxis(0, 10, 0.5f);
  input.FeedKey(static_cast<KeyCode>(100000), true);
  Frame();
  EXPECT_FALSE(S().AnyKey());
  EXPECT_EQ(Log::CapturedCount("out of range; ignored"), 4);
}

TEST_F(InputTest, StaticFacadeReadsTheCurrentInstance) {
  // An engine has to exist before SetCurrent, because without one the registration is refused.
  engine::Engine world;
  Input::SetCurrent(&input);
  input.FeedKey(KeyCode::A, true);
  input.FeedTouch(0, TouchPhase::Began, {5, 6});
  input.SetGyroPresent(true);
  Frame();
  EXPECT_EQ(Input::Current(), &input);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey("a"));
  EXPECT_TRUE(Input::AnyKeyDown());
  EXPECT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{5, 6}));
  Input::Gyro().SetEnabled(true);
  // The static call hands out the instance's own sensor, so a change made through it is visible on
  // the instance.
  EXPECT_TRUE(input.State().Gyro().Enabled());

  Input::SetCurrent(nullptr);
  EXPECT_FALSE(Input::GetKey(KeyCode::A)) << "no instance reads neutral values";
  EXPECT_EQ(Input::TouchCount(), 0);
  Input::Gyro().SetEnabled(true);
  EXPECT_FALSE(Input::Gyro().Enabled()) << "a change through the neutral values is not kept";
}

TEST(InputLifetime, DestroyedInstanceStopsBeingCurrent) {
  engine::Engine world;
  {
    // The inner scope destroys the Input while the engine lives on, which would leave a dangling
    // pointer if the destructor did not withdraw the registration.
    Input input;
    Input::SetCurrent(&input);
    EXPECT_EQ(Input::Current(), &input);
  }
  EXPECT_EQ(Input::Current(), nullptr);
}

// Each engine reads its own instance: a second engine starts with none, the first keeps its
// own, and an instance outliving its engine (or an engine outliving its instance) leaves
// nothing behind.
TEST(InputLifetime, EachEngineReadsItsOwnInstance) {
  Log::BeginCapture();
  Input first, second;
  auto outer = std::make_unique<engine::Engine>();
  Input::SetCurrent(&first);
  first.FeedKey(KeyCode::A, true);
  first.BeginFrame(DT);
  {
    engine::Engine inner;
    engine::Engine::Scope inInner(inner);
    EXPECT_EQ(Input::Current(), nullptr) << "a new engine has no instance of its own";
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Input::SetCurrent(&second);
    EXPECT_EQ(Input::Current(), &second);
  }
  EXPECT_EQ(Input::Current(), &first) << "the first engine's instance is untouched";
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  outer.reset();
  EXPECT_EQ(Input::Current(), nullptr);
  Input::SetCurrent(&first);
  EXPECT_EQ(Input::Current(), nullptr) << "without an engine no instance is kept";
  EXPECT_TRUE(Log::CapturedContains("SetCurrent without an engine", engine::LogLevel::Warning));
  Log::EndCapture();
}

}  // namespace
