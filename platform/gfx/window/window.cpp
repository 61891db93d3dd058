/*
 * Brings up SDL video, a window and an OpenGL 3.3 core context in that order, and keeps them as
 * plain handles until they are torn down in reverse. Create sends each step that must succeed
 * through Fail, which tears down whatever was already built, so a caller gets either a complete
 * window or none. The cached sizes are read by RefreshSize and do not follow a resize until it is
 * called again.
 */
#include "platform/gfx/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/engine/core/log.h"

namespace engine {
namespace {
constexpr const char* TAG = "window";
}

Window::~Window() { Destroy(); }

// The message is taken from SDL before Destroy, whose SDL calls could replace it. Destroy leaves
// error_ alone, so the reason outlives the cleanup.
bool Window::Fail(const std::string& what) {
  error_ = what + ": " + SDL_GetError();
  Log::Error(TAG, error_);
  Destroy();
  return false;
}

bool Window::Create(const WindowSettings& settings) {
  Destroy();
  error_.clear();
  // The environment wins over the settings, as SDL's own hints do.
  if (!settings.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, settings.videoDriver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("SDL video could not start");
  videoInitialised_ = true;

  // SDL chooses the window's pixel format from these attributes, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  // A hidden window stays out of full screen even when both are asked for.
  if (settings.fullScreen && !settings.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = settings.width > 0 ? settings.width : Screen::DEFAULT_WIDTH;
  int h = settings.height > 0 ? settings.height : Screen::DEFAULT_HEIGHT;
  SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) return Fail("the window could not be opened");
  window_ = window;
  id_ = SDL_GetWindowID(window);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return Fail("no OpenGL 3.3 core context");
  context_ = context;
  if (SDL_GL_MakeCurrent(window, context) != 0) return Fail("the OpenGL context could not be made current");
  // epoxy needs a current context to answer, and gives major * 10 + minor: 3.3 is 33, while 2.1
  // gives 21 and is refused. SDL_SetError puts that version where Fail looks for the reason.
  if (epoxy_gl_version() < 33) {
    SDL_SetError("the driver gives OpenGL %d.%d", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return Fail("no OpenGL 3.3 core context");
  }

  // Some drivers accept the interval without applying it: read it back.
  vsyncActive_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  fullScreen_ = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  RefreshSize();
  Log::Info(TAG, "window " + std::to_string(drawableWidth_) + "x" + std::to_string(drawableHeight_) + " on " +
                     VideoDriver() + ", " + Description() + (vsyncActive_ ? ", vsync" : ", no vsync"));
  return true;
}

// Each handle is tested and then nulled, so this works on a half-built window and may run twice.
// The context goes before its window, and both before the video subsystem.
void Window::Destroy() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  context_ = nullptr;
  window_ = nullptr;
  videoInitialised_ = false;
  id_ = 0;
  width_ = height_ = drawableWidth_ = drawableHeight_ = 0;
  vsyncActive_ = fullScreen_ = false;
}

bool Window::RefreshSize() {
  if (!window_) return false;
  auto* window = static_cast<SDL_Window*>(window_);
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  // Points and pixels are compared separately: moving a 1280 x 720 window to a double-density
  // display can leave the points alone and make the drawable 2560 x 1440, which counts as a
  // change.
  bool changed = w != width_ || h != height_ || dw != drawableWidth_ || dh != drawableHeight_;
  width_ = w;
  height_ = h;
  drawableWidth_ = dw;
  drawableHeight_ = dh;
  return changed;
}

void Window::SetSize(int width, int height) {
  if (window_ && width > 0 && height > 0) SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

bool Window::SetFullScreen(bool fullScreen) {
  if (!window_) return false;
  if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(TAG, std::string("full screen could not be ") + (fullScreen ? "entered: " : "left: ") + SDL_GetError());
    return false;
  }
  // The sizes are taken in here, so a resize event that follows may find nothing changed; callers
  // must pass the new size on themselves.
  fullScreen_ = fullScreen;
  RefreshSize();
  return true;
}

void Window::MakeCurrent() {
  if (window_ && context_) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void Window::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

std::string Window::VideoDriver() const {
  const char* name = window_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return name ? name : "";
}

std::string Window::Description() const {
  if (!context_) return "";
  auto text = [](GLenum what) {
    const GLubyte* s = glGetString(what);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION);
}

}  // namespace engine
