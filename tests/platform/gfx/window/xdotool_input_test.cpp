// The desktop controls end to end on a real X server: Xvfb started here, the window on it
// through SDL's x11 driver, and the mouse and keys driven by xdotool as a person would.
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/gfx/window/sdl_input_backend.h"
#include "platform/gfx/window/window.h"
#include "platform/gfx/window/window_backend.h"

using namespace engine;

namespace {

bool OnPath(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// One Xvfb on a display number it picks itself (-displayfd), stopped with the test.
class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/deps lists both)";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = fork();
    ASSERT_GE(xvfb_, 0);
    if (xvfb_ == 0) {
      dup2(fds[1], 5);
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "5", "-screen", "0", "640x480x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
    const char* old = std::getenv("SDL_VIDEODRIVER");
    oldDriver_ = old ? old : "";
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // SDL drops a click that comes within 10 ms of a focus change (the click that only
    // focuses a window); the clicks here come right after the window is given the focus.
    setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);

    WindowSettings ws;
    ws.title = "veyra-xdotool-" + std::to_string(getpid());
    ws.width = 320;
    ws.height = 240;
    ws.vsync = false;
    ASSERT_TRUE(window_.Create(ws)) << window_.error();
    engine_ = std::make_unique<Engine>(ClockMode::Simulated, 60.0);
    engine_->System<InputSystem>();
    backend_ = InstallWindowBackend(*engine_, window_);
    engine_->Step();
    // No window manager: place the window at the origin and give it the keyboard.
    ASSERT_EQ(Xdo("search --sync --name '^" + ws.title + "$' windowmove --sync %1 0 0 windowfocus --sync %1"), 0);
  }
  void TearDown() override {
    engine_.reset();
    window_.Destroy();
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
    if (!oldDriver_.empty()) setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
    unsetenv("SDL_MOUSE_FOCUS_CLICKTHROUGH");
    unsetenv("DISPLAY");
  }
  int Xdo(const std::string& args) {
    std::string cmd = "DISPLAY=" + display_ + " xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
  }
  // Steps frames until `done` holds; the X server answers in its own time, so this waits
  // for the events rather than for a number of frames (at most about ten seconds).
  bool StepUntil(const std::function<bool(const InputState&)>& done) {
    for (int i = 0; i < 2000; ++i) {
      engine_->Step();
      if (done(engine_->System<InputSystem>().input().State())) return true;
      SDL_Delay(5);
    }
    return false;
  }

  pid_t xvfb_ = -1;
  std::string display_, oldDriver_;
  Window window_;
  std::unique_ptr<Engine> engine_;
  WindowBackend backend_;
};

}  // namespace

TEST_F(XvfbTest, MouseDragsAreTouchesKeysTiltAndBackAndTheRightButtonTurnsTheHead) {
  const float top = static_cast<float>(window_.drawableHeight() - 1);
  ASSERT_EQ(Xdo("mousemove 40 50 mousedown 1"), 0);
  ASSERT_TRUE(StepUntil([](const InputState& s) { return s.TouchCount() == 1; })) << "no touch from the left button";
  Touch t = engine_->System<InputSystem>().input().State().GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, (Vector2{40, top - 50}));

  ASSERT_EQ(Xdo("mousemove 90 70"), 0);
  ASSERT_TRUE(StepUntil([](const InputState& s) { return s.TouchCount() == 1 && s.GetTouch(0).phase == TouchPhase::Moved; }));
  ASSERT_EQ(Xdo("mouseup 1"), 0);
  ASSERT_TRUE(StepUntil([](const InputState& s) { return s.TouchCount() == 1 && s.GetTouch(0).phase == TouchPhase::Ended; }));
  EXPECT_EQ(engine_->System<InputSystem>().input().State().GetTouch(0).position, (Vector2{90, top - 70}));

  ASSERT_EQ(Xdo("keydown Right"), 0);
  ASSERT_TRUE(StepUntil([](const InputState& s) { return s.Acceleration().x > 0.49f; })) << "Right does not tilt";
  EXPECT_TRUE(engine_->System<InputSystem>().input().State().GetKey(KeyCode::RightArrow));
  ASSERT_EQ(Xdo("keyup Right"), 0);
  ASSERT_TRUE(StepUntil([](const InputState& s) { return s.Acceleration() == Vector3{0, 0, -1}; })) << "no return to level";

  bool back = false;
  ASSERT_EQ(Xdo("key Escape"), 0);
  ASSERT_TRUE(StepUntil([&](const InputState& s) { return back = back || s.GetKeyDown(KeyCode::Escape), s.GetKeyUp(KeyCode::Escape); }));
  EXPECT_TRUE(back) << "Escape reads as the Back key going down";

  ASSERT_EQ(Xdo("mousemove 100 100 mousedown 3 mousemove 140 100"), 0);
  ASSERT_TRUE(StepUntil([&](const InputState&) { return backend_.input->HeadAngles().y >= 10 - 1e-3f; }))
      << "the right-button drag does not turn the head";
  ASSERT_EQ(Xdo("mouseup 3"), 0);
  ASSERT_TRUE(StepUntil([](const InputState& s) { return !s.GetMouseButton(1); }));
  EXPECT_EQ(engine_->System<InputSystem>().input().State().TouchCount(), 0) << "the head button made no finger";
}

// xdotool's "key" presses and releases at once, as a quick tap does: every one of them is
// held for a frame (a press, then a release in the next frame) and tilts the phone.
TEST_F(XvfbTest, EveryQuickTapIsAPressThenAReleaseAndTilts) {
  const int taps = 12;
  int held = 0, tilted = 0;
  for (int i = 0; i < taps; ++i) {
    bool wasHeld = false, wasTilted = false;
    ASSERT_EQ(Xdo("key Right"), 0);
    ASSERT_TRUE(StepUntil([&](const InputState& s) {
      wasHeld = wasHeld || (s.GetKeyDown(KeyCode::RightArrow) && s.GetKey(KeyCode::RightArrow));
      wasTilted = wasTilted || s.Acceleration().x > 0;
      return s.GetKeyUp(KeyCode::RightArrow);
    })) << "tap " << i << " was never released";
    held += wasHeld;
    tilted += wasTilted;
    ASSERT_TRUE(StepUntil([](const InputState& s) { return s.Acceleration() == Vector3{0, 0, -1}; }));
  }
  EXPECT_EQ(held, taps) << "taps held for a frame";
  EXPECT_EQ(tilted, taps) << "taps that tilted the phone";
}
