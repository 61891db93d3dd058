// The window backend in one call: installs in an engine the systems that run a program in
// an open Window — the event pump (frame start), the SDL input backend in the input system,
// the render system with its renderer initialised on the window's context, the screenshot
// taker and the presenter (frame end) — in the order the frame needs them.
// The window must outlive the engine (the GL context stays current until the end).
#pragma once
#include "platform/engine/media/screen.h"
#include "platform/engine/input/desktop_controls.h"

namespace engine {

class Engine;
class RenderSystem;
class ScreenshotSystem;
class SdlInputBackend;
class Window;
class WindowEventSystem;
class WindowPresentSystem;

struct WindowBackendSettings {
  /// The desktop's stand-ins for the phone (usually those of assets/input/desktop-controls.json).
  DesktopControls controls;
  /// Screen density (usually 264 dpi: 1280 x 720 is a 5.6-inch phone's 123 x 69 mm).
  float dpi = Screen::DEFAULT_DPI;
  /// Feed the window's keys, mouse and gamepads to Input (usually true; false for headless renders).
  bool input = true;
  /// Frame rate the presenter paces the real clock to (usually 60).
  double fps = 60;
};

/// The installed systems (owned by the engine).
struct WindowBackend {
  WindowEventSystem* events = nullptr;
  /// Null when settings.input was false.
  SdlInputBackend* input = nullptr;
  /// Its renderer is initialised unless that failed (logged).
  RenderSystem* render = nullptr;
  ScreenshotSystem* screenshots = nullptr;
  WindowPresentSystem* present = nullptr;
};

/// Installs the backend for `window` (open) in `engine`; the input system is made when missing.
WindowBackend InstallWindowBackend(Engine& engine, Window& window, const WindowBackendSettings& settings = {});

}  // namespace engine
