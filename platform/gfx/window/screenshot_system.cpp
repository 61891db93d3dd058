#include "platform/gfx/window/screenshot_system.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/media/screen.h"
#include "platform/gfx/render/quad_batch.h"
#include "platform/gfx/render/renderer.h"

namespace engine {
namespace {
constexpr const char* TAG = "window";
}

bool SaveFramebufferPng(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error(TAG, "screenshot " + path + ": the framebuffer is empty");
    return false;
  }
  // Read with GL here rather than through Renderer::ReadFramebuffer: its engine::Image shares
  // its name with the UI's Image component, and a program linking both gets one destructor
  // for the two types (AddressSanitizer catches it) until one of them is renamed.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (Renderer* renderer = Renderer::Current()) {
    renderer->SetRenderTarget(nullptr);
    renderer->quads().Flush();
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (Renderer* renderer = Renderer::Current()) renderer->InvalidateState();  // GL state changed under it
  if (glGetError() != GL_NO_ERROR) {
    Log::Error(TAG, "screenshot " + path + ": the framebuffer could not be read");
    return false;
  }
  // GL counts rows from the bottom; image files from the top. The window is opaque.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> flipped(pixels.size());
  for (int y = 0; y < height; ++y) {
    const unsigned char* src = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
    unsigned char* dst = flipped.data() + static_cast<size_t>(y) * row;
    for (size_t i = 0; i < row; i += 4) {
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i + 2];
      dst[i + 3] = 255;
    }
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
    Log::Error(TAG, "screenshot " + path + ": the file could not be written");
    return false;
  }
  return true;
}

void ScreenshotSystem::Request(std::string path, std::optional<int64_t> frame) {
  path_ = std::move(path);
  frame_ = frame;
  taken_ = failed_ = false;
}

void ScreenshotSystem::OnFrameEnd() {
  if (!pending()) return;
  Engine& engine = Engine::Current();
  bool due = frame_ ? engine.clock().FrameCount() == *frame_ : engine.QuitRequested();
  if (!due) return;
  if (SaveFramebufferPng(path_, Screen::width(), Screen::height())) {
    taken_ = true;
    Log::Info(TAG, "screenshot of frame " + std::to_string(engine.clock().FrameCount()) + " written to " + path_);
  } else {
    failed_ = true;
  }
}

}  // namespace engine
