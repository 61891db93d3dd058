// QuadBatch: 2D drawing of textured, tinted quads for sprites, text and UI. Quads queue in
// call order and go out in as few draw calls as the order allows: a new texture, a new
// projection, a scissor change or Flush ends a run. Colours multiply the texture (RGBA8;
// a null texture draws as white), and blend over what is there (straight alpha). Screen
// space uses PixelProjection (pixels from the bottom left of the current viewport); world
// space quads take a camera's projection x view. Depth testing is off unless asked for.
// Owned by a Renderer; its GL state is valid only while that renderer's context is current.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/gfx/render/pixel_rect.h"

namespace engine {

class Texture;
class Renderer;

/// One corner of a queued quad.
struct QuadVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

class QuadBatch {
 public:
  explicit QuadBatch(Renderer& owner);
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  /// Pixels of a width x height viewport to clip space, origin bottom left, y up.
  [[nodiscard]] static Matrix4x4 PixelProjection(float width, float height);
  /// Matrix taking quad positions to clip space (usually PixelProjection of the viewport);
  /// queued quads go out first when it changes.
  void SetProjection(const Matrix4x4& projection);
  [[nodiscard]] const Matrix4x4& projection() const { return projection_; }
  /// Clips later quads to a rectangle of the current target (pixels, bottom left).
  void SetScissor(PixelRect rect);
  /// Later quads are not clipped.
  void ClearScissor();
  /// Later quads are depth tested against (and do not write) the depth buffer (usually off).
  void SetDepthTest(bool enabled);

  /// An axis-aligned quad: `rect` in projection units (x, y = bottom left), `uv` = the
  /// texture rectangle (usually 0, 0, 1, 1; v up), tinted by `color`.
  void DrawQuad(const Rect& rect, const Rect& uv, Color color, const Texture* texture = nullptr);
  /// A quad of four corners in the order bottom-left, top-left, top-right, bottom-right
  /// (RectTransform::GetWorldCorners' order) with the same uv rectangle mapping.
  void DrawQuad(const std::array<Vector3, 4>& corners, const Rect& uv, Color color, const Texture* texture = nullptr);
  /// A quad of four fully described corners, same order.
  void DrawQuad(const std::array<QuadVertex, 4>& corners, const Texture* texture = nullptr);
  /// Sends every queued quad now, in order.
  void Flush();
  /// Quads queued and not yet sent.
  [[nodiscard]] size_t pendingQuads() const { return vertices_.size() / 4; }

  /// Makes the GPU buffers (the renderer calls it from Initialise).
  bool Initialise();
  /// Frees the GPU buffers.
  void Shutdown();

 private:
  struct Run {
    const Texture* texture;
    size_t firstQuad;
    size_t quadCount;
  };
  Renderer& owner_;
  Matrix4x4 projection_;
  std::optional<PixelRect> scissor_;
  bool depthTest_ = false;
  std::vector<QuadVertex> vertices_;
  std::vector<Run> runs_;
  unsigned int vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t vboQuads_ = 0, iboQuads_ = 0;
};

}  // namespace engine
