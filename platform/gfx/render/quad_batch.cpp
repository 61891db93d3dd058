/*
 * Queues quads on the CPU and draws them when flushed. The DrawQuad overloads funnel into one that
 * appends four vertices and extends or opens a run of quads sharing a texture. Projection, scissor
 * and depth setters flush before a change, because Flush applies one set of state to the whole
 * queue. UploadQuads, also used for particles, fills the vertex buffer and grows the index buffer
 * when needed. Initialise must come before the first Flush, and Shutdown before destruction.
 */
#include "platform/gfx/render/quad_batch.h"

#include "platform/engine/core/log.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {
namespace {
constexpr const char* TAG = "render";
}  // namespace

// The counts are buffer capacities in quads, updated here. The caller must have its vertex array
// bound, since the element buffer binding is stored in it.
void gfx::UploadQuads(GLuint ibo, size_t& iboQuads, GLuint vbo, size_t& vboQuads, const std::vector<QuadVertex>& vertices) {
  size_t quads = vertices.size() / 4;
  if (quads > iboQuads) {
    // At least doubles, so steady growth rarely rebuilds: going from 100 to 101 quads makes room
    // for 200.
    size_t capacity = std::max<size_t>(quads, iboQuads * 2);
    std::vector<GLuint> indices(capacity * 6);
    for (size_t q = 0; q < capacity; ++q) {
      GLuint b = static_cast<GLuint>(q * 4);
      // Corners run bottom-left, top-left, top-right, bottom-right: clockwise, our front face.
      GLuint* i = &indices[q * 6];
      // Quad 1 has vertices 4 to 7 and gets 4, 5, 6, 4, 6, 7. The pattern does not depend on the
      // vertices, so it is reused until more quads are needed.
      i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    iboQuads = capacity;
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (quads > vboQuads) vboQuads = std::max<size_t>(quads, vboQuads * 2);
  // A fresh store each time, so the driver never waits for the previous draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboQuads * 4 * sizeof(QuadVertex)), nullptr, GL_STREAM_DRAW);
  // Fills just the used front of the store, which may be larger than this batch.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)), vertices.data());
}

QuadBatch::QuadBatch(Renderer& owner) : owner_(owner) {}

// Deletes no GL objects itself; Shutdown has to do that while the context is current.
QuadBatch::~QuadBatch() {
  if (vao_) Log::Warning(TAG, "quad batch dropped without Shutdown: its GPU buffers leak");
}

Matrix4x4 QuadBatch::PixelProjection(float width, float height) {
  // Sizes of zero or less count as 1, so the projection never spans an empty range.
  return Matrix4x4::Orthographic(0, width > 0 ? width : 1, 0, height > 0 ? height : 1, -1, 1);
}

bool QuadBatch::Initialise() {
  if (vao_) return true;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  GLint previous = 0;
  // Binds directly rather than through the StateCache, so the earlier vertex array is put back to
  // keep the cache's record true.
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  gfx::FloatAttribute(0, 3, sizeof(QuadVertex), offsetof(QuadVertex, position));
  gfx::FloatAttribute(1, 2, sizeof(QuadVertex), offsetof(QuadVertex, uv));
  gfx::FloatAttribute(2, 4, sizeof(QuadVertex), offsetof(QuadVertex, color));
  glBindVertexArray(static_cast<GLuint>(previous));
  vboQuads_ = iboQuads_ = 0;
  return vao_ && vbo_ && ibo_;
}

// Quads still queued are discarded, not drawn. Zeroed names let Initialise build anew, and zeroed
// capacities make the next upload allocate storage.
void QuadBatch::Shutdown() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  vao_ = vbo_ = ibo_ = 0;
  vboQuads_ = iboQuads_ = 0;
  vertices_.clear();
  runs_.clear();
}

void QuadBatch::SetProjection(const Matrix4x4& projection) {
  bool same = true;
  // Compares exactly, so even a tiny difference in one element sends the queue.
  for (int i = 0; i < 16; ++i) same = same && projection.m[i] == projection_.m[i];
  if (same) return;
  Flush();
  projection_ = projection;
}

void QuadBatch::SetScissor(PixelRect rect) {
  if (scissor_ && *scissor_ == rect) return;
  Flush();
  scissor_ = rect;
}

void QuadBatch::ClearScissor() {
  if (!scissor_) return;
  Flush();
  scissor_.reset();
}

void QuadBatch::SetDepthTest(bool enabled) {
  if (enabled == depthTest_) return;
  Flush();
  depthTest_ = enabled;
}

void QuadBatch::DrawQuad(const Rect& rect, const Rect& uv, Color color, const Texture* texture) {
  DrawQuad(std::array<Vector3, 4>{Vector3{rect.x, rect.y, 0}, Vector3{rect.x, rect.yMax(), 0},
                                  Vector3{rect.xMax(), rect.yMax(), 0}, Vector3{rect.xMax(), rect.y, 0}},
           uv, color, texture);
}

void QuadBatch::DrawQuad(const std::array<Vector3, 4>& corners, const Rect& uv, Color color, const Texture* texture) {
  DrawQuad(std::array<QuadVertex, 4>{QuadVertex{corners[0], {uv.x, uv.y}, color},
                                     QuadVertex{corners[1], {uv.x, uv.yMax()}, color},
                                     QuadVertex{corners[2], {uv.xMax(), uv.yMax()}, color},
                                     QuadVertex{corners[3], {uv.xMax(), uv.y}, color}},
           texture);
}

void QuadBatch::DrawQuad(const std::array<QuadVertex, 4>& corners, const Texture* texture) {
  size_t index = vertices_.size() / 4;
  // Only the last run can grow, which preserves call order: textures A, A, B, A make three runs,
  // starting at quads 0, 2 and 3. Runs keep the bare pointer, so a texture must live until Flush.
  if (runs_.empty() || runs_.back().texture != texture) runs_.push_back({texture, index, 0});
  ++runs_.back().quadCount;
  vertices_.insert(vertices_.end(), corners.begin(), corners.end());
}

void QuadBatch::Flush() {
  if (vertices_.empty()) return;
  Renderer::Impl& r = *owner_.impl_;
  if (!r.initialised || !vao_) {
    Log::Error(TAG, "quads drawn before the renderer was initialised are dropped");
    vertices_.clear();
    runs_.clear();
    return;
  }
  gfx::StateCache& s = r.state;
  s.BindVertexArray(vao_);  // before touching the element buffer: it belongs to the vertex array
  gfx::UploadQuads(ibo_, iboQuads_, vbo_, vboQuads_, vertices_);

  // The target, viewport and opaque setting are those of the renderer now, not when the quads were
  // queued, so flush before changing them.
  s.BindFramebuffer(r.currentFramebuffer);
  s.SetViewport(r.viewport);
  s.SetScissor(scissor_ ? &*scissor_ : nullptr);
  s.SetBlend(r.quadsOpaque ? gfx::BlendMode::Opaque : gfx::BlendMode::Alpha);
  s.SetDepth(depthTest_, false);
  // Quads show whichever way they wind, for example when mirrored.
  s.SetCull(CullMode::Off);
  s.UseProgram(r.quadProgram);
  glUniformMatrix4fv(r.quadProjection, 1, GL_FALSE, projection_.m);
  for (const Run& run : runs_) {
    GLuint id = run.texture ? r.textures.Get(run.texture) : 0;
    s.BindTexture(id ? id : r.textures.White());
    // The offset is in bytes: a run starting at quad 2 skips 2 * 6 indices of 4 bytes, so 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.firstQuad * 6 * sizeof(GLuint)));
    ++r.frame.drawCalls;
    r.frame.triangles += static_cast<int64_t>(run.quadCount * 2);
  }
  // Keeps the clip from affecting later drawing by others; scissor_ itself stays set for the next
  // Flush.
  s.SetScissor(nullptr);
  vertices_.clear();
  runs_.clear();
}

}  // namespace engine
