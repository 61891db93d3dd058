#include "platform/gfx/window/screenshot_system.h"

#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/core/log.h"
#include "platform/engine/media/screen.h"
#include "platform/gfx/render/pixel_image.h"
#include "platform/gfx/render/quad_batch.h"
#include "platform/gfx/render/renderer.h"

namespace engine {
namespace {
constexpr const char* TAG = "window";

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& why) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && ::ftruncate(fd, 0) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::strerror(errno) : "nothing more could be written";
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && done == bytes.size()) why = std::strerror(errno);
  if (done == bytes.size() && why.empty()) return true;
  if (regular) ::unlink(path.c_str());  // no half picture left to pass for a whole one
  return false;
}

bool ScreenshotPathUsable(const std::string& path, std::string& why) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = "the screenshot '" + path + "' is not a regular file (a folder, pipe or device)";
    return false;
  }
  return true;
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
  renderer->SetRenderTarget(nullptr);
  renderer->quads().Flush();
  PixelImage frame = renderer->ReadFramebuffer(0, 0, width, height);
  if (frame.empty()) {
    Log::Error(TAG, "screenshot " + path + ": the framebuffer could not be read");
    return false;
  }
  std::string png;
  if (!stbi_write_png_to_func(AppendBytes, &png, frame.width, frame.height, 4, frame.pixels.data(), frame.width * 4) ||
      png.empty()) {
    Log::Error(TAG, "screenshot " + path + ": the picture could not be encoded");
    return false;
  }
  std::string why;
  if (!WriteWholeFile(path, png, why)) {
    Log::Error(TAG, "screenshot " + path + " could not be written: " + why);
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
