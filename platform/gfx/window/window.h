// Window: the program's SDL2 window with a current OpenGL 3.3 core context (GL calls go
// through epoxy). Resizable, switches between a window and full screen (desktop size),
// asks for vsync and reports whether it got it. A hidden window serves headless renders
// (SDL_VIDEODRIVER=offscreen gives EGL with no X server). Failures are logged with the
// "window" tag and reported by Create, so the caller can say what is missing.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/media/screen.h"

namespace engine {

struct WindowSettings {
  /// Title bar text (usually "Veyra Runner").
  std::string title = "Veyra Runner";
  /// Size in screen points (usually 1280 x 720).
  int width = Screen::DEFAULT_WIDTH;
  int height = Screen::DEFAULT_HEIGHT;
  /// The user may resize the window (usually true).
  bool resizable = true;
  /// Start full screen at the desktop's size (usually false).
  bool fullScreen = false;
  /// Never shown: for off-screen renders (usually false).
  bool hidden = false;
  /// Ask for swaps in step with the display (usually true).
  bool vsync = true;
  /// SDL video driver to use when SDL_VIDEODRIVER is not set ("" leaves it to SDL; "offscreen" for headless).
  std::string videoDriver;
};

class Window {
 public:
  Window() = default;
  /// Closes the window when still open.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and makes its GL 3.3 core context current; false (logged, see error()) when
  /// SDL's video, the window or the context cannot be had.
  bool Create(const WindowSettings& settings = {});
  /// Closes the context and the window (nothing when not open).
  void Destroy();
  /// True between a successful Create and Destroy.
  [[nodiscard]] bool IsOpen() const { return window_ != nullptr; }
  /// Why Create failed (empty when it did not).
  [[nodiscard]] const std::string& error() const { return error_; }

  /// Size in screen points (what mouse positions count in).
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  /// Size of the framebuffer in pixels (larger than the points on a high-density display).
  [[nodiscard]] int drawableWidth() const { return drawableWidth_; }
  [[nodiscard]] int drawableHeight() const { return drawableHeight_; }
  /// Reads the sizes again from SDL (after a resize); true when any of them changed.
  bool RefreshSize();
  /// Asks for a new size in points (the resize event follows).
  void SetSize(int width, int height);

  /// True when the swap interval took (false with the offscreen driver and most virtual displays).
  [[nodiscard]] bool vsyncActive() const { return vsyncActive_; }
  /// True while the window fills the screen.
  [[nodiscard]] bool fullScreen() const { return fullScreen_; }
  /// Switches to full screen (the desktop's size) or back; false (logged) when SDL refuses.
  bool SetFullScreen(bool fullScreen);

  /// Makes the context current on this thread.
  void MakeCurrent();
  /// Presents the back buffer.
  void SwapBuffers();

  /// SDL's id of the window (events name it), 0 when closed.
  [[nodiscard]] uint32_t id() const { return id_; }
  /// The SDL_Window* (as void*, so this header needs no SDL).
  [[nodiscard]] void* handle() const { return window_; }
  /// The SDL video driver in use ("x11", "wayland", "offscreen"; "" when closed).
  [[nodiscard]] std::string VideoDriver() const;
  /// GL_RENDERER and GL_VERSION of the context ("" when closed).
  [[nodiscard]] std::string Description() const;

 private:
  bool Fail(const std::string& what);

  void* window_ = nullptr;
  void* context_ = nullptr;
  bool videoInitialised_ = false;
  uint32_t id_ = 0;
  int width_ = 0, height_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
  bool vsyncActive_ = false, fullScreen_ = false;
  std::string error_;
};

}  // namespace engine
