/*
 * Opens a hidden SDL window with an OpenGL context and closes both again. Create works through SDL
 * video, window, context and making it current, recording each resource as soon as it exists.
 * Destroy releases whatever has been recorded, so it serves failed attempts, repeated Create calls
 * and the destructor alike.
 */
#include "platform/gfx/render/offscreen_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/engine/core/log.h"

namespace engine {
namespace {
constexpr const char* TAG = "render";
}  // namespace

OffscreenContext::~OffscreenContext() { Destroy(); }

bool OffscreenContext::Create(int width, int height) {
  Destroy();
  error_.clear();
  // The message, including SDL_GetError's text, is built before Destroy runs further SDL calls
  // that could replace it.
  auto fail = [this](const std::string& what) {
    error_ = what;
    Log::Error(TAG, "no GL context: " + what);
    Destroy();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("SDL video (driver '") + (SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "") +
                "') did not start: " + SDL_GetError());
  videoInitialised_ = true;
  // SDL reads these attributes when the window and context are made, so they must be set first.
  // They are global to SDL, and the reset drops values set earlier.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
  SDL_Window* w = SDL_CreateWindow("veyra-offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width_, height_,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return fail(std::string("cannot open a GL window: ") + SDL_GetError());
  window_ = w;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) return fail(std::string("cannot make a GL 3.3 core context: ") + SDL_GetError());
  context_ = c;
  if (SDL_GL_MakeCurrent(w, c) != 0) return fail(std::string("cannot make the context current: ") + SDL_GetError());
  // On high-DPI displays the drawable can have more pixels than the window size asked for. A zero
  // result keeps the requested size.
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  if (dw > 0 && dh > 0) {
    width_ = dw;
    height_ = dh;
  }
  return true;
}

// Goes in reverse order of creation, and clears each member so that a second call does nothing.
void OffscreenContext::Destroy() {
  if (context_) {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    window_ = nullptr;
  }
  if (videoInitialised_) {
    // SDL counts subsystem starts, so this must balance just the one start made by Create.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInitialised_ = false;
  }
}

bool OffscreenContext::MakeCurrent() {
  if (!IsValid()) return false;
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void OffscreenContext::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

std::string OffscreenContext::Description() const {
  if (!IsValid()) return "";
  // glGetString asks whichever context is current on the thread, so this one should be current
  // when Description is called.
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

}  // namespace engine
