/*
 * Puts the window's systems into an engine and returns plain pointers to them, while the engine
 * keeps ownership. Later steps depend on earlier ones: the event system is handed the input
 * backend, and the renderer starts on the context made current just before.
 */
#include "platform/gfx/window/window_backend.h"

#include <memory>

#include "platform/engine/core/log.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/window/screenshot_system.h"
#include "platform/gfx/window/sdl_input_backend.h"
#include "platform/gfx/window/window.h"
#include "platform/gfx/window/window_event_system.h"
#include "platform/gfx/window/window_present_system.h"

namespace engine {

WindowBackend InstallWindowBackend(Engine& engine, Window& window, const WindowBackendSettings& settings) {
  WindowBackend b;
  if (settings.input) {
    auto input = std::make_unique<SdlInputBackend>(settings.controls);
    // Taken before the move, which empties the unique_ptr.
    b.input = input.get();
    engine.System<InputSystem>().AddBackend(std::move(input));
  }
  b.events = &engine.InstallSystem(std::make_unique<WindowEventSystem>(window, b.input, settings.dpi));
  b.events->fullScreenKey = settings.controls.fullScreenKey;
  b.render = &engine.System<RenderSystem>();
  window.MakeCurrent();
  // A renderer that already runs is kept. A failed start is only logged, and the remaining systems
  // are still installed.
  if (!b.render->renderer().IsInitialised() && !b.render->renderer().Initialise())
    Log::Error("window", "the renderer could not start: the window stays empty");
  b.screenshots = &engine.InstallSystem(std::make_unique<ScreenshotSystem>());
  b.present = &engine.InstallSystem(std::make_unique<WindowPresentSystem>(window, settings.fps));
  return b;
}

}  // namespace engine
