// The desktop's head look through the simulated phone's sensors: the right-button drag turns
// the compass with the head, and on a phone without gyroscope (--no-gyro) it pitches the
// accelerometer instead of turning the gyroscope, while the tilt keys keep rolling it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/input/input.h"
#include "platform/engine/input/simulated_head.h"
#include "platform/engine/services/system_info.h"
#include "platform/gfx/window/sdl_input_backend.h"

using namespace engine;

namespace {

class SdlHeadTest : public ::testing::Test {
 protected:
  // The phone at rest, as the input system feeds it when it is made.
  void Rest() { SimulatedHead(SystemInfo::supportsGyroscope()).Feed(input, {}, 0); }
  void TearDown() override { SystemInfo::Reset(); }
  // One frame: the events, then the pump and the latch.
  void Frame(SdlInputBackend& b, std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) b.Queue(e);
    time += 1 / 60.0;
    b.Pump(input, ++frame, time);
    input.BeginFrame(1 / 60.0);
    input.State().Compass().SetEnabled(true);
  }
  static SDL_Event Button(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 100;
    e.button.y = 100;
    return e;
  }
  static SDL_Event Motion(int xrel, int yrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100 + xrel;
    e.motion.y = 100 + yrel;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
  }
  static SDL_Event Key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
  }
  Input input;
  int64_t frame = 0;
  double time = 0;
};

TEST_F(SdlHeadTest, TheRightDragTurnsTheCompassWithTheHead) {
  Rest();
  SdlInputBackend b;
  Frame(b, {});
  EXPECT_TRUE(input.State().Gyro().Present());
  EXPECT_EQ(input.State().Compass().MagneticHeading(), 0);
  Frame(b, {Button(SDL_BUTTON_RIGHT, true)});
  Frame(b, {Motion(-80, 0)});  // 20 degrees to the left
  EXPECT_NEAR(b.HeadAngles().y, -20, 1e-4f);
  EXPECT_NEAR(input.State().Compass().MagneticHeading(), 340, 1e-3f);
  EXPECT_EQ(input.State().Acceleration(), (Vector3{0, 0, -1})) << "the phone held flat does not pitch";
}

TEST_F(SdlHeadTest, WithoutAGyroscopeTheHeadPitchesTheAccelerometerAndTheKeysRollIt) {
  SystemInfo::set_supportsGyroscope(false);
  Rest();
  SdlInputBackend b;
  Frame(b, {});
  const InputState& s = input.State();
  EXPECT_FALSE(s.Gyro().Present());
  EXPECT_EQ(b.Acceleration(), (Vector3{0, -1, 0})) << "upright, looking ahead";
  EXPECT_EQ(s.Acceleration(), (Vector3{0, -1, 0}));
  Frame(b, {Button(SDL_BUTTON_RIGHT, true)});
  Frame(b, {Motion(40, 80)});  // 10 degrees right, 20 down
  EXPECT_NEAR(s.Compass().MagneticHeading(), 10, 1e-3f);
  const Vector3 a = s.Acceleration();
  EXPECT_NEAR(std::atan2(a.z, a.y) * RAD2DEG + 180, 20, 1e-3f) << "the no-gyroscope trackers' pitch";
  EXPECT_NEAR(a.x, 0, 1e-5f);
  EXPECT_EQ(s.Gyro().Attitude(), Quaternion::identity()) << "no gyroscope to turn";
  Frame(b, {Button(SDL_BUTTON_RIGHT, false)});
  // The left arrow rolls the phone to the left: gravity gains a negative sideways share.
  Frame(b, {Key(SDLK_LEFT, true)});
  for (int i = 0; i < 30; ++i) Frame(b, {});
  EXPECT_NEAR(b.Tilt().x, -1, 1e-4f);
  EXPECT_NEAR(s.Acceleration().x, std::cos(20 * DEG2RAD) * std::sin(-30 * DEG2RAD), 1e-4f);
  EXPECT_NEAR(s.Compass().MagneticHeading(), 10, 1e-3f) << "the roll leaves the heading";
  EXPECT_NEAR(s.Acceleration().Magnitude(), 1, 1e-4f);
}

TEST_F(SdlHeadTest, ATimelinesFirstReadingsStayUntilThePhoneMoves) {
  Rest();
  SdlInputBackend b;
  // Fed before the window's first pump, as a script's first events are.
  input.SetCompassHeading(77, 77);
  input.SetAcceleration({0.2f, 0, -0.98f});
  Frame(b, {});
  EXPECT_EQ(input.State().Compass().MagneticHeading(), 77);
  EXPECT_EQ(input.State().Acceleration(), (Vector3{0.2f, 0, -0.98f}));
  Frame(b, {Button(SDL_BUTTON_RIGHT, true)});
  Frame(b, {Motion(40, 0)});
  EXPECT_NEAR(input.State().Compass().MagneticHeading(), 10, 1e-3f) << "the head moved: the desktop's reading";
}

}  // namespace
