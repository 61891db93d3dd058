// OffscreenContext: a hidden SDL window with a current OpenGL 3.3 core context, for tests,
// benchmarks and headless screenshots (SDL_VIDEODRIVER=offscreen gives EGL with no X
// server). When no GL driver is there, Create fails with a readable reason instead of
// crashing, so a test can report it.
#pragma once
#include <string>

namespace engine {

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  /// Opens the hidden window (usually 256 x 256) and makes its context current; false (logged,
  /// see error()) when SDL's video or a GL 3.3 core context cannot be had.
  bool Create(int width = 256, int height = 256);
  /// Closes the context and the window (nothing when not created).
  void Destroy();
  /// True between a successful Create and Destroy.
  [[nodiscard]] bool IsValid() const { return context_ != nullptr; }
  /// Why Create failed (empty when it did not).
  [[nodiscard]] const std::string& error() const { return error_; }
  /// Size of the window's framebuffer in pixels.
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  /// Makes this context current on the calling thread; false when it is not valid.
  bool MakeCurrent();
  /// Presents the back buffer (tests rarely need it).
  void SwapBuffers();
  /// The SDL_Window* (as void*, so this header needs no SDL).
  [[nodiscard]] void* window() const { return window_; }
  /// The SDL_GLContext.
  [[nodiscard]] void* glContext() const { return context_; }
  /// GL_RENDERER and GL_VERSION of the context ("" when not valid).
  [[nodiscard]] std::string Description() const;

 private:
  void* window_ = nullptr;
  void* context_ = nullptr;
  bool videoInitialised_ = false;
  int width_ = 0, height_ = 0;
  std::string error_;
};

}  // namespace engine
