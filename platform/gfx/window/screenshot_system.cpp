/*
 * Reads the finished frame back from the current renderer and saves it as a PNG, once per request.
 * Request arms the system, OnFrameEnd checks whether the shot is due, and SaveFramebufferPng does
 * the reading and writing. Success or failure ends the request, so a failed shot is not tried
 * again until Request is called anew.
 */
#include "platform/gfx/window/screenshot_system.h"

#include "platform/engine/core/log.h"
#include "platform/engine/media/screen.h"
#include "platform/gfx/render/pixel_image.h"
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
  Renderer* renderer = Renderer::Current();
  if (!renderer) {
    Log::Error(TAG, "screenshot " + path + ": no renderer is running");
    return false;
  }
  // The read must follow both steps: the window's framebuffer is selected first, then the quads
  // still queued are drawn into it.
  renderer->SetRenderTarget(nullptr);
  renderer->quads().Flush();
  PixelImage frame = renderer->ReadFramebuffer(0, 0, width, height);
  if (frame.empty()) {
    Log::Error(TAG, "screenshot " + path + ": the framebuffer could not be read");
    return false;
  }
  if (!frame.SavePng(path)) return false;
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
