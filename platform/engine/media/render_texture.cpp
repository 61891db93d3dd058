/*
 * Tracks an image's size, depth bits and created flag, calling MarkChanged when the size or the
 * flag changes.
 */
#include "platform/engine/media/render_texture.h"

#include <algorithm>
#include <string>

#include "platform/engine/core/log.h"

namespace engine {

// Depth rounds down to a supported value: 32 becomes 24, 20 becomes 16, 8 becomes 0.
RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(depth >= 24 ? 24 : depth >= 16 ? 16 : 0) {
  if (width < 1 || height < 1) Log::Warning("texture", "RenderTexture size raised to at least 1x1");
}

bool RenderTexture::SetSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error("texture", "RenderTexture::SetSize(" + std::to_string(width) + ", " + std::to_string(height) + ")");
    return false;
  }
  if (width == width_ && height == height_) return true;
  // Releasing clears the created flag, so after a real size change Create must be called again.
  Release();
  width_ = width;
  height_ = height;
  MarkChanged();
  return true;
}

bool RenderTexture::Create() {
  if (!created_) {
    created_ = true;
    MarkChanged();
  }
  return true;
}

void RenderTexture::Release() {
  if (!created_) return;
  created_ = false;
  MarkChanged();
}

}  // namespace engine
