/*
 * Drains SDL's event queue at the start of a frame, acts on window, quit and full-screen events,
 * and passes each event on to the input backend when there is one. Focus and minimise are kept as
 * flags so the engine hears only of changes. Sizes flow from the window through ApplySize to the
 * screen, the UI and the input backend.
 */
#include "platform/gfx/window/window_event_system.h"

#include <SDL.h>

#include "platform/engine/core/log.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/services/screen_info.h"
#include "platform/engine/ui/ui_display.h"
#include "platform/gfx/window/sdl_input_backend.h"
#include "platform/gfx/window/sdl_keys.h"
#include "platform/gfx/window/window.h"

namespace engine {
namespace {
constexpr const char* TAG = "window";

}  // namespace

// Applying the size here gives the first frame a size before any resize event arrives.
WindowEventSystem::WindowEventSystem(Window& window, SdlInputBackend* input, float dpi) : window_(window), input_(input) {
  Screen::SetDpi(dpi);
  window_.RefreshSize();
  ApplySize();
}

void WindowEventSystem::ApplySize() {
  int w = window_.drawableWidth(), h = window_.drawableHeight();
  if (w <= 0 || h <= 0) return;  // minimised windows may read 0 x 0: keep the last size
  ScreenInfo::SetResolution(w, h, window_.fullScreen());
  UIDisplay::SetSize({static_cast<float>(w), static_cast<float>(h)});
  if (input_) input_->SetSurfaceSize(window_.width(), window_.height(), w, h);
}

void WindowEventSystem::OnFrameBegin() {
  Engine& engine = Engine::Current();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ++eventCount_;
    if (e.type == SDL_QUIT) {
      Log::Info(TAG, "asked to quit");
      // SDL usually sends SDL_QUIT as well when its last window closes, so the check keeps one
      // closing from asking to quit twice.
      if (!engine.QuitRequested()) engine.Quit(0);
    } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.id()) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          // One resize can raise both events; once RefreshSize has taken in the new size it
          // returns false, so the second does no work.
          if (window_.RefreshSize()) ApplySize();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          if (focused != focused_) {
            focused_ = focused;
            if (!focused && input_) input_->ReleaseAll();
            engine.SetApplicationFocus(focused);
          }
          break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!minimised_) {
            minimised_ = true;
            engine.SetApplicationPaused(true);
          }
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          if (minimised_) {
            minimised_ = false;
            engine.SetApplicationPaused(false);
          }
          // The size may have changed, or been ignored as 0 x 0, while the window was minimised.
          if (window_.RefreshSize()) ApplySize();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          Log::Info(TAG, "window closed");
          if (!engine.QuitRequested()) engine.Quit(0);
          break;
        default: break;
      }
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat && fullScreenKey != KeyCode::None && TranslateSdlKey(e.key.keysym.sym) == fullScreenKey) {
      // Applied without asking RefreshSize, since SetFullScreen has already taken in the new size
      // and another call could report no change.
      if (window_.SetFullScreen(!window_.fullScreen())) ApplySize();
    }
    if (input_) input_->Queue(e);
  }
}

}  // namespace engine
