// Named axes and buttons: keyboard smoothing, joystick dead zones, mouse axes, shared names.
#include <gtest/gtest.h>

#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"

using engine::Input;
using engine::InputAxis;
using engine::InputAxisType;
using engine::InputConfig;
using engine::KeyCode;
using engine::Log;

namespace {

// Checks how named axes and buttons turn raw device input into values, with hand-computed
// expectations for each frame. A fixture loads one shared axis table into a fresh Input. Each test
// then feeds key, mouse or joystick state, runs a frame so the axes are updated, and reads the
// result by name. The order matters: fed input shows up in the readings after the next frame step.
// The expected numbers follow from the 0.1 s step and the settings in the table, so changing
// either one shifts them.
constexpr double DT = 0.1;  // big steps keep the ramp numbers readable

// With the 0.1 s step, sensitivity 3 moves the axis 0.3 per frame towards a held key, and gravity
// 2 brings it back 0.2 per frame after release.
InputAxis KeyAxis(const char* name, KeyCode negative, KeyCode positive, bool snap) {
  InputAxis a;
  a.name = name;
  a.negativeButton = negative;
  a.positiveButton = positive;
  a.gravity = 2;
  a.sensitivity = 3;
  a.snap = snap;
  return a;
}

// joyNum 0 listens to any joystick, while 1 and up pick a single one. Sensitivity 1 leaves the
// rescaled stick value unchanged.
InputAxis StickAxis(const char* name, int axis, int joyNum, float dead, bool invert = false) {
  InputAxis a;
  a.name = name;
  a.type = InputAxisType::JoystickAxis;
  a.axis = axis;
  a.joyNum = joyNum;
  a.dead = dead;
  a.sensitivity = 1;
  a.invert = invert;
  return a;
}

class InputAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture starts before the configuration is set, and TearDown ends it, so each test counts
    // only its own messages.
    Log::BeginCapture();
    InputConfig config;
    config.axes.push_back(KeyAxis("Snappy", KeyCode::LeftArrow, KeyCode::RightArrow, true));
    config.axes.push_back(KeyAxis("Smooth", KeyCode::A, KeyCode::D, false));
    InputAxis fire;
    fire.name = "Fire1";
    fire.positiveButton = KeyCode::LeftControl;
    fire.altPositiveButton = KeyCode::Mouse0;
    config.axes.push_back(fire);
    config.axes.push_back(StickAxis("Stick", 0, 0, 0.2f));
    config.axes.push_back(StickAxis("Pad2 Y", 1, 2, 0.2f, true));
    InputAxis mouseX;
    mouseX.name = "Mouse X";
    mouseX.type = InputAxisType::MouseMovement;
    mouseX.axis = 0;
    mouseX.sensitivity = 0.1f;
    config.axes.push_back(mouseX);
    // The copy keeps the mouse movement type; axis 2 then selects the scroll wheel instead of
    // horizontal movement.
    InputAxis wheel = mouseX;
    wheel.name = "Wheel";
    wheel.axis = 2;
    wheel.sensitivity = 0.5f;
    config.axes.push_back(wheel);
    // A shared name: the keyboard and a stick both drive "Move"; the larger wins.
    config.axes.push_back(KeyAxis("Move", KeyCode::None, KeyCode::W, false));
    config.axes.push_back(StickAxis("Move", 1, 0, 0.2f));
    input.SetConfig(config);
  }
  void TearDown() override { Log::EndCapture(); }
  void Frame() { input.BeginFrame(DT); }
  float Axis(const char* name) { return input.State().GetAxis(name); }
  float Raw(const char* name) { return input.State().GetAxisRaw(name); }

  Input input;
};

TEST_F(InputAxisTest, KeyboardAxisRampsAtSensitivityAndFallsBackWithGravity) {
  input.FeedKey(KeyCode::D, true);
  // The fourth step would reach 1.2, so it is held at 1. The raw value skips the ramp and is 1
  // from the first frame.
  const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
  for (float expected : rising) {
    Frame();
    EXPECT_NEAR(Axis("Smooth"), expected, 1e-5);
    EXPECT_EQ(Raw("Smooth"), 1.0f);
  }
  input.FeedKey(KeyCode::D, false);
  const float falling[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f};
  for (float expected : falling) {
    Frame();
    EXPECT_NEAR(Axis("Smooth"), expected, 1e-5);
    EXPECT_EQ(Raw("Smooth"), 0.0f);
  }
}

TEST_F(InputAxisTest, ReversingJumpsToZeroOnlyWithSnap) {
  for (const char* keys : {"snap", "smooth"}) {
    bool snap = std::string(keys) == "snap";
    const char* name = snap ? "Snappy" : "Smooth";
    KeyCode pos = snap ? KeyCode::RightArrow : KeyCode::D, neg = snap ? KeyCode::LeftArrow : KeyCode::A;
    input.FeedKey(pos, true);
    // Four frames are the fewest that reach full deflection: 0.3, 0.6, 0.9, 1.
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_NEAR(Axis(name), 1.0f, 1e-5) << name;
    input.FeedKey(pos, false);
    input.FeedKey(neg, true);
    Frame();
    // With snap the value drops from 1 to 0 and then moves 0.3 the other way, giving -0.3. Without
    // it the same step starts from 1 and gives 0.7.
    EXPECT_NEAR(Axis(name), snap ? -0.3f : 0.7f, 1e-5) << name;
    EXPECT_EQ(Raw(name), -1.0f) << name;
    input.FeedKey(neg, false);
    // Lets the axis settle at zero; from 0.7 at 0.2 per frame that takes four frames, so ten leave
    // room.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Axis(name), 0.0f) << name;
  }
}

TEST_F(InputAxisTest, OpposingKeysCancelOut) {
  input.FeedKey(KeyCode::A, true);
  input.FeedKey(KeyCode::D, true);
  Frame();
  EXPECT_EQ(Axis("Smooth"), 0.0f);
  EXPECT_EQ(Raw("Smooth"), 0.0f);
}

TEST_F(InputAxisTest, JoystickAxisHonoursTheDeadZoneAndRescales) {
  struct Case {
    float device, axis, raw;
  } cases[] = {
      {0.0f, 0.0f, 0.0f},  {0.1f, 0.0f, 0.0f},   {-0.2f, 0.0f, 0.0f}, {0.6f, 0.5f, 0.6f},
      {-0.6f, -0.5f, -0.6f}, {1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -1.0f},
  };
  // Outside the dead zone the rest of the range is stretched to start at zero: 0.6 gives (0.6 -
  // 0.2) / (1 - 0.2) = 0.5. A reading exactly on the edge, -0.2, still counts as dead. The raw
  // value is cut to zero inside the zone but not rescaled, so it stays 0.6.
  for (const Case& c : cases) {
    input.SetJoystickAxis(3, 0, c.device);  // "Stick" listens to any joystick
    Frame();
    EXPECT_NEAR(Axis("Stick"), c.axis, 1e-5) << "device " << c.device;
    EXPECT_NEAR(Raw("Stick"), c.raw, 1e-5) << "device " << c.device;
  }
}

TEST_F(InputAxisTest, JoystickNumberPicksOneJoystickAndInvertFlipsIt) {
  input.SetJoystickAxis(0, 1, 0.9f);  // joystick number 1: not the one "Pad2 Y" reads
  Frame();
  EXPECT_EQ(Axis("Pad2 Y"), 0.0f);
  // The device index counts from 0 and joyNum from 1, so index 1 is the joystick that "Pad2 Y"
  // reads.
  input.SetJoystickAxis(1, 1, 0.6f);
  Frame();
  EXPECT_NEAR(Axis("Pad2 Y"), -0.5f, 1e-5);
  EXPECT_NEAR(Raw("Pad2 Y"), -0.6f, 1e-5);
}

TEST_F(InputAxisTest, MouseAxesFollowTheFrameDeltaTimesSensitivity) {
  input.FeedMouseMove({40, 0});
  input.FeedMouseScroll({0, -2});
  Frame();
  // 40 * 0.1 = 4: mouse axes are not limited to 1, nor scaled by the frame time.
  EXPECT_NEAR(Axis("Mouse X"), 4.0f, 1e-5);
  EXPECT_NEAR(Axis("Wheel"), -1.0f, 1e-5);
  // Nothing was fed since the last frame, so both deltas are back to zero.
  Frame();
  EXPECT_EQ(Axis("Mouse X"), 0.0f);
  EXPECT_EQ(Axis("Wheel"), 0.0f);
}

TEST_F(InputAxisTest, SharedNameReturnsTheStrongestEntry) {
  input.SetJoystickAxis(0, 1, -1.0f);
  input.FeedKey(KeyCode::W, true);
  Frame();
  // Strength is compared by magnitude, and the winner keeps its sign.
  EXPECT_NEAR(Axis("Move"), -1.0f, 1e-5) << "stick (-1) beats the key ramp (0.3)";
  input.SetJoystickAxis(0, 1, 0.0f);
  Frame();
  // The key ramp kept advancing while the stick won, so it reads 0.6 here rather than 0.3.
  EXPECT_NEAR(Axis("Move"), 0.6f, 1e-5);
}

TEST_F(InputAxisTest, ButtonsUsePositiveAndAltPositiveKeys) {
  input.FeedMouseButton(0, true);
  Frame();
  EXPECT_TRUE(input.State().GetButtonDown("Fire1"));
  EXPECT_TRUE(input.State().GetButton("Fire1"));
  input.FeedMouseButton(0, false);
  Frame();
  EXPECT_TRUE(input.State().GetButtonUp("Fire1"));
  EXPECT_FALSE(input.State().GetButton("Fire1"));
  input.FeedKey(KeyCode::LeftArrow, true);  // a negative key is no button press
  Frame();
  EXPECT_FALSE(input.State().GetButton("Snappy"));
}

TEST_F(InputAxisTest, UnknownNameLogsOneErrorAndReadsZero) {
  for (int i = 0; i < 5; ++i) {
    Frame();
    EXPECT_EQ(Axis("Horizontl"), 0.0f);
    EXPECT_EQ(Raw("Horizontl"), 0.0f);
    EXPECT_FALSE(input.State().GetButtonDown("Jmp"));
    EXPECT_FALSE(input.State().GetButton("Jmp"));
  }
  // Five frames of both the smoothed and raw reads add up to a single message per unknown name.
  EXPECT_EQ(Log::CapturedCount("Input axis \"Horizontl\" is not set up"), 1);
  EXPECT_EQ(Log::CapturedCount("Input button \"Jmp\" is not set up"), 1);
  EXPECT_EQ(Log::CapturedCount("is not set up"), 2);
  EXPECT_TRUE(Log::CapturedContains("Horizontl", engine::LogLevel::Error));
}

TEST_F(InputAxisTest, NewConfigurationRestartsAxesAtZero) {
  input.FeedKey(KeyCode::D, true);
  Frame();
  ASSERT_GT(Axis("Smooth"), 0.0f);
  // D is still held and no frame runs before the read, so the zero comes from the reset itself.
  input.SetConfig(input.Config());
  EXPECT_EQ(Axis("Smooth"), 0.0f);
  // Entries sharing a name are kept apart, so "Move" counts twice.
  EXPECT_EQ(input.Config().axes.size(), 9u);
}

}  // namespace
