// ScreenshotSystem: writes the finished frame as a PNG — at a chosen frame, or in the
// frame that ends the run (the one in which Quit was asked for: the frame limit, the
// window's close button, the game). It reads the back buffer after rendering and OnGUI
// drawing and before the swap (order 990), so the picture is what the window shows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/core/engine.h"

namespace engine {

/// Reads the bottom-left `width` x `height` pixels of the window's framebuffer (after the
/// current renderer's queued quads) and writes a PNG, top row first; false (logged) when the
/// size is empty or the file cannot be written.
bool SaveFramebufferPng(const std::string& path, int width, int height);

/// Writes `bytes` into `path` (created or emptied) and closes it, checking every write and the
/// close: false with `why` (the system's cause, e.g. a full disk) when any of it failed; a
/// plain file left half-written is removed. Never waits on a pipe.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& why);

/// True when `path` can take a screenshot: missing (it is created) or a regular file; false
/// with `why` for a folder, a pipe or a device, which are refused before the run starts.
bool ScreenshotPathUsable(const std::string& path, std::string& why);

class ScreenshotSystem final : public EngineSystem {
 public:
  /// After the renderer closes its frame, before the swap: value 990.
  [[nodiscard]] int Order() const override { return 990; }
  void OnFrameEnd() override;

  /// Takes one shot into `path`: in frame `frame` (the clock's count, 1 for the first) or,
  /// with none, in the frame that ends the run.
  void Request(std::string path, std::optional<int64_t> frame = std::nullopt);
  /// True once the requested shot was written.
  [[nodiscard]] bool taken() const { return taken_; }
  /// True while a shot is asked for and not yet taken (or failed).
  [[nodiscard]] bool pending() const { return !path_.empty() && !taken_ && !failed_; }
  /// True when writing the shot failed (logged).
  [[nodiscard]] bool failed() const { return failed_; }
  /// The file asked for ("" when none).
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::optional<int64_t> frame_;
  bool taken_ = false, failed_ = false;
};

}  // namespace engine
