// The window backend under SDL's offscreen driver: a real window and GL context, with
// synthetic SDL events pushed onto SDL's queue and read back through the engine's Input.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/services/screen_info.h"
#include "platform/engine/ui/ui_display.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/window/screenshot_system.h"
#include "platform/gfx/window/sdl_input_backend.h"
#include "platform/gfx/window/window.h"
#include "platform/gfx/window/window_backend.h"
#include "platform/gfx/window/window_event_system.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The window size shared by the tests. SDL counts y from the top and the engine's Input from the
// bottom, so a row y in an event reads as H - 1 - y.
constexpr int W = 320, H = 200;

// Writes down the focus and pause callbacks in the order they arrive, so that a test can check the
// sequence as well as that nothing was called twice.
class AppEvents : public Behaviour {
 public:
  ENGINE_COMPONENT(AppEvents)
  std::vector<std::string> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

// Keeps one hidden window for a whole test and puts an engine with the window backend on it. Tests
// build SDL events with the helpers, pass them to Frame, which queues them and steps the engine
// once, and then read the result through state() or `backend`.
class WindowBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ScreenInfo is global state, so it is reset both before and after a test to keep a size or
    // full-screen flag from leaking into the next.
    ScreenInfo::Reset();
    WindowSettings ws;
    ws.width = W;
    ws.height = H;
    ws.hidden = true;
    ws.vsync = false;
    ws.videoDriver = "offscreen";
    ASSERT_TRUE(window.Create(ws)) << window.error();
    Fresh();
  }
  void TearDown() override {
    // The engine goes first because its renderer draws with the GL context that the window owns.
    engine.reset();
    window.Destroy();
    ScreenInfo::Reset();
  }
  // A new engine and backend on the same window: each case starts with nothing held.
  void Fresh(const DesktopControls& controls = {}) {
    // The old engine is dropped before the new one is built; plain assignment would construct the
    // new one while the old was still alive on the same window.
    engine.reset();
    // A simulated clock at 60 steps per second makes each Step last 1/60 s, whatever the machine's
    // speed. The frame counts and per-frame distances in the tests rest on that.
    engine = std::make_unique<Engine>(ClockMode::Simulated, 60.0);
    ASSERT_TRUE(engine->System<InputSystem>().input().LoadConfig(std::string(std::getenv("VEYRA_SOURCE_DIR")) +
                                                                  "/assets/input/input-config.json"));
    WindowBackendSettings s;
    s.controls = controls;
    s.dpi = 200;
    backend = InstallWindowBackend(*engine, window, s);
    // Events left from opening the window or from an earlier case are thrown away, so they cannot
    // reach the new engine. The step that follows is frame 1, and the first Frame() of a test is
    // therefore frame 2.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    engine->Step();
  }
  // Looks the state up anew on each call because Fresh replaces the engine; a reference kept
  // across Fresh would dangle.
  InputState& state() { return engine->System<InputSystem>().input().State(); }

  // The window id addresses the event to the test's window. `repeat` marks the key-downs a held
  // key produces, which the backend must not take for new presses.
  SDL_Event Key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window.id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    return e;
  }
  // Takes SDL's coordinates, with y counted from the top, so expected positions in the tests are
  // flipped.
  SDL_Event Button(uint8_t button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window.id();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // The position and the relative motion are given separately, and SDL does not derive one from
  // the other for a pushed event. A test has to keep them consistent itself: (10, 20) to (40, 20)
  // goes with (30, 0).
  SDL_Event Motion(int x, int y, int xrel, int yrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window.id();
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
  }
  SDL_Event Wheel(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window.id();
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
  }
  SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window.id();
    e.window.event = static_cast<uint8_t>(id);
    return e;
  }
  // Pushes `events` onto SDL's queue and runs one frame.
  void Frame(std::vector<SDL_Event> events = {}) {
    // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it
    // and a negative number on an error. All events are queued before the step, so the engine sees
    // them in the same frame, in order.
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    engine->Step();
  }

  // Declared before the engine and so destroyed after it, which keeps the order right even where
  // TearDown has not already done the work.
  Window window;
  std::unique_ptr<Engine> engine;
  // Gives access to the parts installed in the current engine; Fresh replaces it together with
  // that engine.
  WindowBackend backend;
};

}  // namespace

TEST_F(WindowBackendTest, OpensAGlCoreContextAndFeedsTheScreenItsSizeAndDensity) {
  EXPECT_TRUE(window.IsOpen());
  EXPECT_NE(window.Description().find("OpenGL"), std::string::npos) << window.Description();
  EXPECT_EQ(window.VideoDriver(), "offscreen");
  EXPECT_EQ(window.drawableWidth(), W);
  EXPECT_EQ(Screen::width(), W);
  EXPECT_EQ(Screen::height(), H);
  EXPECT_FLOAT_EQ(Screen::dpi(), 200);
  EXPECT_EQ(UIDisplay::Size(), (Vector2{W, H}));
  ASSERT_NE(backend.render, nullptr);
  EXPECT_TRUE(backend.render->renderer().IsInitialised());

  // The new size reaches Screen and the UI with the next frame, hence the Frame() before the
  // checks.
  window.SetSize(640, 480);
  Frame();
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 480);
  EXPECT_EQ(UIDisplay::Size(), (Vector2{640, 480}));
  // Positions after the resize count in the new size: the top row is 479.
  Frame({Motion(0, 0, 0, 0)});
  EXPECT_EQ(state().MousePosition(), (Vector2{0, 479}));
}

TEST_F(WindowBackendTest, FocusMinimiseAndCloseReachTheEngine) {
  auto* events = GameObject::Create("Listener")->AddComponent<AppEvents>();
  Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(engine->ApplicationFocused());
  EXPECT_FALSE(backend.events->focused());
  Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});  // no news: no second call
  Frame({WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_TRUE(engine->ApplicationPaused());
  EXPECT_TRUE(backend.events->minimised());
  // Both events arrive in one frame, and the listener must still hear of them separately and in
  // this order, as the list below shows.
  Frame({WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_FALSE(engine->ApplicationPaused());
  EXPECT_TRUE(engine->ApplicationFocused());
  // Five window events give four entries, because the second loss of focus changed nothing.
  EXPECT_EQ(events->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

  EXPECT_FALSE(engine->QuitRequested());
  Frame({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
  EXPECT_TRUE(engine->QuitRequested());
  EXPECT_EQ(engine->ExitCode(), 0);

  // The first engine has already been asked to quit, so a new one is needed to show that SDL_QUIT
  // does it alone.
  Fresh();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Frame({quit});
  EXPECT_TRUE(engine->QuitRequested()) << "SDL_QUIT (the desktop ending the session) ends the program too";
}

TEST_F(WindowBackendTest, FullScreenKeySwitchesAndReachesScreenInfo) {
  Frame({Key(SDLK_F11, true)});
  EXPECT_TRUE(window.fullScreen());
  EXPECT_TRUE(ScreenInfo::fullScreen());
  EXPECT_TRUE(state().GetKeyDown(KeyCode::F11)) << "the key also goes to Input";
  // The release comes first on purpose: even with the key up, a key-down marked as a repeat must
  // not toggle. The next frame sends the same pair without the mark, and that one does.
  Frame({Key(SDLK_F11, false), Key(SDLK_F11, true, /*repeat=*/true)});
  EXPECT_TRUE(window.fullScreen()) << "a key repeat does not switch back";
  Frame({Key(SDLK_F11, false), Key(SDLK_F11, true)});
  EXPECT_FALSE(window.fullScreen());
  EXPECT_FALSE(ScreenInfo::fullScreen());
}

TEST_F(WindowBackendTest, EventsMapToThePhonesInput) {
  using Check = std::function<void(const InputState&, const SdlInputBackend&)>;
  // A case is a little script: events for each frame in turn, then a check of the state after the
  // last one. Earlier frames only lead up to it.
  struct Case {
    const char* name;
    std::vector<std::vector<SDL_Event>> frames;  // events of each frame, in order
    Check check;
  };
  // The engine's y for SDL's top row: 200 - 1 = 199, so an event at y = 20 is expected at 179.
  const int top = H - 1;
  const Case cases[] = {
      {"left press is touch 0 began at bottom-left coordinates",
       {{Button(SDL_BUTTON_LEFT, true, 10, 20)}},
       [&](const InputState& s, const SdlInputBackend&) {
         ASSERT_EQ(s.TouchCount(), 1);
         EXPECT_EQ(s.GetTouch(0).fingerId, 0);
         EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
         EXPECT_EQ(s.GetTouch(0).position, (Vector2{10, static_cast<float>(top - 20)}));
         EXPECT_TRUE(s.GetMouseButtonDown(0));
         EXPECT_EQ(s.MousePosition(), (Vector2{10, static_cast<float>(top - 20)}));
       }},
      {"drag moves touch 0",
       {{Button(SDL_BUTTON_LEFT, true, 10, 20)}, {Motion(40, 20, 30, 0)}},
       [&](const InputState& s, const SdlInputBackend&) {
         ASSERT_EQ(s.TouchCount(), 1);
         EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
         EXPECT_EQ(s.GetTouch(0).deltaPosition, (Vector2{30, 0}));
       }},
      {"release ends touch 0",
       {{Button(SDL_BUTTON_LEFT, true, 10, 20)}, {Motion(40, 50, 30, 30)}, {Button(SDL_BUTTON_LEFT, false, 40, 50)}},
       [&](const InputState& s, const SdlInputBackend&) {
         // A lifted finger stays in the list for the frame of its release, with the phase Ended,
         // so the count is still 1 here.
         ASSERT_EQ(s.TouchCount(), 1);
         EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
         EXPECT_EQ(s.GetTouch(0).position, (Vector2{40, static_cast<float>(top - 50)}));
         EXPECT_TRUE(s.GetMouseButtonUp(0));
       }},
      {"motion without a button is no touch",
       {{Motion(40, 50, 5, 5)}},
       [&](const InputState& s, const SdlInputBackend&) {
         EXPECT_EQ(s.TouchCount(), 0);
         EXPECT_EQ(s.MousePosition(), (Vector2{40, static_cast<float>(top - 50)}));
       }},
      {"right drag turns the head: yaw right, pitch down",
       {{Button(SDL_BUTTON_RIGHT, true, 100, 100)}, {Motion(140, 120, 40, 20)}},
       [&](const InputState& s, const SdlInputBackend& b) {
         EXPECT_EQ(s.TouchCount(), 0) << "the head button is no finger";
         EXPECT_TRUE(s.GetMouseButton(1));
         // The angles are pitch, then yaw: 20 pixels down x 0.25 = 5 degrees and 40 pixels right x
         // 0.25 = 10 degrees.
         EXPECT_EQ(b.HeadAngles(), (Vector2{5, 10}));  // 0.25 degrees per pixel
         ASSERT_TRUE(s.Gyro().Present());
         Vector3 forward = s.Gyro().Attitude() * Vector3{0, 0, 1};
         EXPECT_GT(forward.x, 0.1f) << "looks right";
         EXPECT_LT(forward.y, -0.05f) << "looks down";
         // The ten degrees of yaw were turned within one frame of 1/60 s, so the rate is 10
         // degrees in radians x 60, about 10.47 radians per second.
         EXPECT_NEAR(s.Gyro().RotationRate().y, 10 * DEG2RAD * 60, 1e-3) << "rate from one frame of motion";
       }},
      {"mouse motion without the head button leaves the head",
       {{Motion(140, 120, 40, 20)}},
       [&](const InputState& s, const SdlInputBackend& b) {
         EXPECT_EQ(b.HeadAngles(), (Vector2{0, 0}));
         EXPECT_EQ(s.Gyro().Attitude(), Quaternion::identity());
       }},
      {"Escape is the Back key, Enter and keypad Enter are Submit",
       {{Key(SDLK_ESCAPE, true), Key(SDLK_RETURN, true)}},
       [&](const InputState& s, const SdlInputBackend&) {
         EXPECT_TRUE(s.GetKeyDown(KeyCode::Escape));
         EXPECT_TRUE(s.GetButtonDown("Cancel"));
         EXPECT_TRUE(s.GetKeyDown(KeyCode::Return));
         EXPECT_TRUE(s.GetButtonDown("Submit"));
       }},
      {"keypad Enter is Return",
       {{Key(SDLK_KP_ENTER, true)}},
       [&](const InputState& s, const SdlInputBackend&) { EXPECT_TRUE(s.GetKeyDown(KeyCode::Return)); }},
      {"letters, digits, modifiers and function keys reach Input",
       {{Key(SDLK_q, true), Key(SDLK_7, true), Key(SDLK_LSHIFT, true), Key(SDLK_F3, true), Key(SDLK_PAGEDOWN, true)}},
       [&](const InputState& s, const SdlInputBackend&) {
         for (KeyCode k : {KeyCode::Q, KeyCode::Alpha7, KeyCode::LeftShift, KeyCode::F3, KeyCode::PageDown})
           EXPECT_TRUE(s.GetKey(k)) << KeyCodeName(k);
       }},
      {"a key repeat is no new press",
       {{Key(SDLK_SPACE, true)}, {Key(SDLK_SPACE, true, true)}},
       [&](const InputState& s, const SdlInputBackend&) {
         EXPECT_TRUE(s.GetKey(KeyCode::Space));
         // The key is still held from the first frame, so GetKey stays true; only the press of the
         // moment must not be reported again.
         EXPECT_FALSE(s.GetKeyDown(KeyCode::Space));
       }},
      {"wheel steps scroll",
       {{Wheel(0, 2)}},
       [&](const InputState& s, const SdlInputBackend&) { EXPECT_EQ(s.MouseScrollDelta(), (Vector2{0, 2})); }},
      {"losing the focus lets go of keys and buttons and cancels the drag",
       {{Key(SDLK_RIGHT, true), Button(SDL_BUTTON_LEFT, true, 5, 5)}, {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}},
       [&](const InputState& s, const SdlInputBackend&) {
         // No release event was sent: the backend has to let go of held keys and buttons itself,
         // since their real releases would go to another window. The touch ends as Canceled, so it
         // cannot pass for a lifted finger.
         EXPECT_TRUE(s.GetKeyUp(KeyCode::RightArrow));
         EXPECT_FALSE(s.GetMouseButton(0));
         ASSERT_EQ(s.TouchCount(), 1);
         EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Canceled);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The events in the table carry the window's id and stay valid here, because Fresh replaces
    // the engine but not the window.
    Fresh();
    // The gyroscope is switched on after Fresh, since the setting belongs to the input state of
    // the new engine.
    state().Gyro().SetEnabled(true);
    for (const auto& events : c.frames) Frame(events);
    c.check(state(), *backend.input);
  }
}

TEST_F(WindowBackendTest, TiltKeysTiltThePhoneSmoothlyAndItReturnsToLevel) {
  Fresh();  // speed 4: full tilt in a quarter second, 15 frames
  EXPECT_EQ(state().Acceleration(), (Vector3{0, 0, -1})) << "lying level, face up";
  Frame({Key(SDLK_d, true)});
  float first = state().Acceleration().x;
  EXPECT_GT(first, 0) << "the tilt starts in the frame of the press";
  // At speed 4 one frame covers 4/60 of the way, about 2 of the 30 degrees, whose sine is roughly
  // 0.035. A jump to full tilt would read 0.5.
  EXPECT_LT(first, 0.1f) << "and grows, not jumps";
  // Thirty frames are twice the fifteen that a full tilt takes, so the value has settled when it
  // is read.
  for (int i = 0; i < 30; ++i) Frame();
  Vector3 a = state().Acceleration();
  EXPECT_NEAR(a.x, std::sin(30 * DEG2RAD), 1e-5) << "full tilt is maxDegrees (30)";
  EXPECT_NEAR(a.y, 0, 1e-6);
  EXPECT_NEAR(a.Magnitude(), 1, 1e-5) << "the reading stays one g";
  EXPECT_TRUE(state().GetKey(KeyCode::D)) << "tilt keys are keys too";

  Frame({Key(SDLK_UP, true)});  // forward while still rolled right
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_GT(state().Acceleration().y, 0.4f) << "tipping the top edge away reads +y";
  EXPECT_GT(state().Acceleration().x, 0.4f);

  Frame({Key(SDLK_d, false), Key(SDLK_UP, false)});
  Frame();
  EXPECT_GT(state().Acceleration().x, 0) << "it returns smoothly";
  for (int i = 0; i < 30; ++i) Frame();
  // Compared exactly, not within a margin: the tilt must come to rest at zero and leave no small
  // remainder behind.
  EXPECT_EQ(state().Acceleration(), (Vector3{0, 0, -1}));

  Frame({Key(SDLK_LEFT, true), Key(SDLK_RIGHT, true)});
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(state().Acceleration(), (Vector3{0, 0, -1})) << "opposite keys cancel";
}

// Where the game steers by dragging, the tilt keys drag a virtual finger instead of tilting.
TEST_F(WindowBackendTest, SteerKeysDragAVirtualFingerInDragModeAndTiltOtherwise) {
  // The lambda below holds this variable by reference, so later assignments to `mode` switch the
  // steering at the next frame without setting a new source.
  SteerMode mode = SteerMode::Drag;
  backend.input->SetSteerModeSource([&mode] { return mode; });
  // The middle of the pixel range, not of the size: pixels run from 0 to 319 and 0 to 199, which
  // gives (159.5, 99.5).
  const Vector2 start{0.5f * (W - 1), 0.5f * (H - 1)};
  const float step = 600.0f / 60.0f;  // pixels per frame at the default speed
  // Returns a copy of the first touch as it is now, or nothing if there is none. Call it again
  // after each Frame(), and assert that it holds something before using `->`.
  auto touch = [&]() -> std::optional<Touch> {
    if (state().TouchCount() == 0) return std::nullopt;
    return state().GetTouch(0);
  };

  Frame({Key(SDLK_RIGHT, true)});
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Began);
  EXPECT_EQ(touch()->position, start) << "the finger sets down at the drag start";
  Frame();
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Moved);
  EXPECT_NEAR(touch()->deltaPosition.x, -step, 1e-3) << "reversed: the right key drags left, turning the view right";
  EXPECT_NEAR(touch()->deltaPosition.y, 0, 1e-6);
  Frame({Key(SDLK_w, true)});
  ASSERT_TRUE(touch());
  EXPECT_NEAR(touch()->deltaPosition.y, -step, 1e-3) << "up drags down";
  EXPECT_EQ(state().Acceleration(), (Vector3{0, 0, -1})) << "no tilt while the keys drag";
  EXPECT_TRUE(state().GetKey(KeyCode::RightArrow)) << "the keys are still keys";
  // With both keys up there is no direction left to drag in, so the touch ends in this very frame
  // and is gone in the next.
  Frame({Key(SDLK_RIGHT, false), Key(SDLK_w, false)});
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Ended) << "at rest the finger lets go";
  EXPECT_FALSE(backend.input->VirtualDragActive());
  Frame();
  EXPECT_FALSE(touch());

  // Held on, the finger reaches the screen's edge, lifts and sets down again at the start.
  Frame({Key(SDLK_LEFT, true)});
  // From x = 159.5 the finger has 159.5 pixels to the edge at 319, so at 10 per frame it arrives
  // on the sixteenth move. Forty frames leave ample room for the lift and the new touch, and the
  // loop stops at the latter.
  std::vector<TouchPhase> phases;
  float rightmost = 0;
  for (int i = 0; i < 40; ++i) {
    Frame();
    ASSERT_TRUE(touch());
    phases.push_back(touch()->phase);
    if (touch()->phase == TouchPhase::Ended) rightmost = touch()->position.x;
    if (touch()->phase == TouchPhase::Began) {
      EXPECT_EQ(touch()->position, start);
      break;
    }
  }
  // At least one move, the lift and the new touch are expected; the assertion also keeps the index
  // size() - 2 below in range.
  ASSERT_GE(phases.size(), 3u);
  EXPECT_EQ(phases[phases.size() - 2], TouchPhase::Ended) << "the lift comes the frame before the new touch";
  EXPECT_EQ(phases.back(), TouchPhase::Began);
  EXPECT_FLOAT_EQ(rightmost, W - 1) << "it lifts at the edge, never off the screen";

  // A real finger wins: the virtual one ends, and comes back only once the mouse lets go.
  Frame();
  // The left key is still held from the section above, so the virtual finger is down when the
  // mouse joins in.
  ASSERT_TRUE(backend.input->VirtualDragActive());
  Frame({Button(SDL_BUTTON_LEFT, true, 10, 20)});
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Ended);
  // The mouse's touch starts a frame after the virtual one has ended. A game thus sees one finger
  // lift and another set down, never a single finger jumping from the drag to (10, 20).
  Frame();
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Began);
  EXPECT_EQ(touch()->position, (Vector2{10, static_cast<float>(H - 1 - 20)}));
  Frame();
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Stationary) << "the held key does not move the mouse's finger";
  Frame({Button(SDL_BUTTON_LEFT, false, 10, 20)});
  EXPECT_EQ(touch()->phase, TouchPhase::Ended);
  Frame();
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Began) << "the key still held drags again";
  EXPECT_EQ(touch()->position, start);

  // Tilt mode: the drag lets go and the same key tilts the phone.
  mode = SteerMode::Tilt;
  Frame();
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Ended);
  // The left key has been down all along, so no new press is needed: the change of mode alone
  // turns the held key from dragging to tilting.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(touch());
  EXPECT_NEAR(state().Acceleration().x, -std::sin(30 * DEG2RAD), 1e-5) << "the left key rolls left";
  Frame({Key(SDLK_LEFT, false)});

  // Back in drag mode the phone eases back to level while a key drags.
  mode = SteerMode::Drag;
  Frame({Key(SDLK_d, true)});
  for (int i = 0; i < 30; ++i) Frame();
  // `d` is a tilt key too, yet in drag mode it moves the finger only, and the roll left over from
  // tilt mode runs out to exactly level.
  EXPECT_EQ(state().Acceleration(), (Vector3{0, 0, -1}));
  Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  ASSERT_TRUE(touch());
  EXPECT_EQ(touch()->phase, TouchPhase::Canceled) << "losing the focus cancels the drag";
}

TEST_F(WindowBackendTest, GamepadsPlugInTiltSubmitGoBackAndUnplug) {
  // The hidden test window never has the focus, and SDL drops pad events of unfocused programs.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // SDL makes a software controller with all its standard axes and the buttons up to D-pad right.
  // The result is a device index, or negative on failure; the attached pad is noticed during the
  // next frame.
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  Frame();
  ASSERT_EQ(backend.input->GamepadCount(), 1);
  EXPECT_EQ(state().GetJoystickNames().at(0), "Virtual Controller");
  // SDL finds a joystick by instance id only if it has been opened, so a non-null result also
  // shows that the backend opened the pad in the frame before.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);

  // Left stick right, up: joystick 1 axes 0 and 1 and a tilt to the right, forward.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0);
  // SDL's vertical stick axis is negative upwards, hence -32768 for a full push up. The raw
  // joystick axis keeps that sign (-1), while "Vertical" and the tilt turn it round so that up is
  // positive.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1), 0);
  Frame();
  EXPECT_FLOAT_EQ(state().GetJoystickAxis(0, 0), 1);
  EXPECT_FLOAT_EQ(state().GetJoystickAxis(0, 1), -1);
  EXPECT_FLOAT_EQ(state().GetJoystickAxis(0, 9), 1) << "right trigger";
  EXPECT_GT(state().GetAxis("Vertical"), 0.5f) << "controller-style names read the stick (up is positive)";
  EXPECT_EQ(backend.input->Tilt(), (Vector2{1, 1})) << "the stick tilts at once";
  // The name counts joysticks from 1 where GetJoystickAxis counts from 0, so both speak of the
  // same pad. The A button shows up twice, as a joystick button and as the key assigned to it.
  EXPECT_TRUE(state().GetKeyDown("joystick 1 button 0"));
  EXPECT_TRUE(state().GetKeyDown(KeyCode::Return)) << "A presses Submit's key";
  EXPECT_TRUE(state().GetButtonDown("Submit"));

  // A small push stays inside the dead zone.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 5000), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1), 0);
  Frame();
  // 5000 of 32767 is about 0.15, below the dead zone of 0.2, so the tilt must read 0 and not a
  // small lean.
  EXPECT_FLOAT_EQ(backend.input->Tilt().x, 0);
  EXPECT_TRUE(state().GetKeyUp(KeyCode::Return));
  EXPECT_TRUE(state().GetKeyDown(KeyCode::Escape)) << "B is Back";
  EXPECT_TRUE(state().GetKeyDown("joystick 1 button 1"));

  // Unplugged while B is held: the pad's buttons and keys let go, the slot empties.
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  Frame();
  EXPECT_EQ(backend.input->GamepadCount(), 0);
  std::vector<std::string> names = state().GetJoystickNames();
  EXPECT_TRUE(names.empty() || names[0].empty()) << "slot 0 is free again";
  // B was never released, so the key it held down has to be let go as part of removing the pad;
  // otherwise Escape would stay pressed.
  EXPECT_TRUE(state().GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(state().GetKey("joystick 1 button 1"));
  Frame();
  EXPECT_EQ(backend.input->Tilt(), (Vector2{0, 0}));
}

TEST_F(WindowBackendTest, GamepadStickDragsInDragModeAtItsStrength) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  backend.input->SetSteerModeSource([] { return SteerMode::Drag; });
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  Frame();
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000), 0);
  // 3000 of 32767 is about 0.09, well inside the dead zone, so no finger may set down.
  Frame();
  EXPECT_EQ(state().TouchCount(), 0) << "inside the dead zone the stick is at rest";
  // Half way past the dead zone (0.2): strength 0.5, x = 0.6 of full.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<int16_t>(0.6 * 32767)), 0);
  Frame();
  ASSERT_EQ(state().TouchCount(), 1);
  EXPECT_EQ(state().GetTouch(0).phase, TouchPhase::Began);
  // The first frame only sets the finger down; movement starts with this one.
  Frame();
  // The range past the dead zone is stretched back to 0..1: (0.6 - 0.2) / (1 - 0.2) = 0.5. Half of
  // the 10 pixels per frame makes 5, negative because the drag is reversed. The margin absorbs the
  // rounding of the axis to a whole number.
  EXPECT_NEAR(state().GetTouch(0).deltaPosition.x, -0.5f * 600.0f / 60.0f, 0.05f);
  EXPECT_EQ(backend.input->Tilt(), (Vector2{0, 0})) << "the stick drags instead of tilting";
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0), 0);
  Frame();
  EXPECT_EQ(state().GetTouch(0).phase, TouchPhase::Ended);
  // The virtual pad belongs to SDL and not to the engine, so it is detached here before it can
  // show up in a later test.
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  Frame();
}

TEST_F(WindowBackendTest, ScreenshotsAreTakenAtTheAskedFrameOrInTheLastOne) {
  // The process id in the name keeps test programs running at the same time out of each other's
  // folders.
  fs::path dir = fs::temp_directory_path() / ("veyra-window-shot-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  // The clear colour fills the picture and changes between frames, so a single pixel tells which
  // one was saved: red for frame 2, blue for 3, green for 4.
  cam->backgroundColor = {1, 0, 0, 1};

  // Set-up has already run frame 1, so the requested frame 3 is the second one stepped below.
  backend.screenshots->Request((dir / "at3.png").string(), 3);
  Frame();  // frame 2
  EXPECT_FALSE(backend.screenshots->taken());
  cam->backgroundColor = {0, 0, 1, 1};
  Frame();  // frame 3: blue
  cam->backgroundColor = {0, 1, 0, 1};
  Frame();
  ASSERT_TRUE(backend.screenshots->taken());
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, so px[0], px[1] and px[2]
  // are red, green and blue of the top-left pixel. The buffer is stb_image's and goes back through
  // stbi_image_free.
  unsigned char* px = stbi_load((dir / "at3.png").string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[2], 255) << "the picture is of frame 3";
  stbi_image_free(px);

  // Without a frame number the request waits for the frame in which the engine ends. It also
  // replaces the finished one, so taken() reads false again.
  backend.screenshots->Request((dir / "last.png").string());
  Frame();
  EXPECT_FALSE(backend.screenshots->taken()) << "waits for the end of the run";
  // Quit only asks for the end; the picture is taken by the frame that follows.
  engine->Quit(0);
  Frame();
  ASSERT_TRUE(backend.screenshots->taken());
  px = stbi_load((dir / "last.png").string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[1], 255) << "green, the last frame";
  stbi_image_free(px);

  // The frame count plus one names the very next frame. The folder does not exist, so the write
  // must fail, and that has to be reported through failed().
  backend.screenshots->Request("/nonexistent-folder/shot.png", 1 + engine->clock().FrameCount());
  Frame();
  EXPECT_TRUE(backend.screenshots->failed());
  fs::remove_all(dir);
}
