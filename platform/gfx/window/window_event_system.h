// WindowEventSystem: pumps the SDL event queue at the very start of every frame, before
// the input system latches (order -200). Window events drive the engine: a resize feeds
// Screen, ScreenInfo and UIDisplay the drawable size (and the input backend the sizes it
// converts positions with); focus and minimise reach Engine::SetApplicationFocus and
// SetApplicationPaused; closing the window (or SDL_QUIT) ends the program; the full-screen
// key (usually F11) switches between a window and full screen. Every event is also queued
// for the SDL input backend, which feeds Input in the same frame.
#pragma once
#include "platform/engine/core/engine.h"
#include "platform/engine/input/key_code.h"

namespace engine {

class SdlInputBackend;
class Window;

class WindowEventSystem final : public EngineSystem {
 public:
  /// Feeds the window's size and `dpi` (usually Screen::DEFAULT_DPI, a 5.6-inch phone at
  /// 1280 x 720) to Screen at once; `input` (may be null) receives the events.
  WindowEventSystem(Window& window, SdlInputBackend* input, float dpi = 264.0f);
  /// Before the input system (-100): value -200.
  [[nodiscard]] int Order() const override { return -200; }
  void OnFrameBegin() override;

  /// Key that switches full screen (usually F11; None turns it off).
  KeyCode fullScreenKey = KeyCode::F11;

  /// True while the window has the keyboard focus (usually true).
  [[nodiscard]] bool focused() const { return focused_; }
  /// True while the window is minimised.
  [[nodiscard]] bool minimised() const { return minimised_; }
  /// Events handled so far (all kinds).
  [[nodiscard]] int64_t eventCount() const { return eventCount_; }

 private:
  void ApplySize();

  Window& window_;
  SdlInputBackend* input_;
  bool focused_ = true, minimised_ = false;
  int64_t eventCount_ = 0;
};

}  // namespace engine
