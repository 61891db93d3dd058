// RenderTexture: an image a camera draws into. Here it is its description and its
// created/released state; the renderer makes the GPU surfaces when it is created.
#pragma once
#include "platform/engine/media/texture.h"

namespace engine {

class RenderTexture final : public Texture {
 public:
  /// A texture of `width` x `height` with a depth buffer of `depth` bits (0, 16 or 24; usually 24).
  RenderTexture(int width, int height, int depth = 24);

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  /// Depth buffer bits: 0, 16 or 24.
  [[nodiscard]] int depth() const { return depth_; }
  /// Multisampling count, 1, 2, 4 or 8 (usually 1).
  int antiAliasing = 1;
  /// Changes the size; a created texture is released first (false, logged, for sizes below 1).
  bool SetSize(int width, int height);
  /// Marks the texture created (the renderer allocates it); true when it is.
  bool Create();
  /// Frees the GPU side; the description stays.
  void Release();
  [[nodiscard]] bool IsCreated() const { return created_; }
  /// Says its pixels need not be kept: after a composition has read them, say. The renderer
  /// then tells the GPU it may drop them (no copy back on tiled GPUs) when it next draws into
  /// the texture; until then their value is undefined.
  void DiscardContents() { discarded_ = true; }
  /// True after DiscardContents until the renderer draws into the texture again.
  [[nodiscard]] bool contentsDiscarded() const { return discarded_; }
  /// Called by the renderer once it has dropped the discarded contents.
  void ClearDiscarded() { discarded_ = false; }

 private:
  int width_, height_, depth_;
  bool created_ = false;
  bool discarded_ = false;
};

}  // namespace engine
