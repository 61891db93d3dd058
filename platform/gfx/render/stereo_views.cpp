// What the renderer does for a stereo rig's two eyes beyond drawing two cameras: one walk
// over the scene for both (ShareCulling), and the framebuffer copy that puts an eye's
// picture onto the screen with no lens pass (CopyFromTexture).
#include <cmath>

#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/render_texture.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {

namespace {

constexpr const char* TAG = "render";

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

}  // namespace

void Renderer::ShareCulling(Camera* first, Camera* second) {
  Impl& r = *impl_;
  const bool pair = first && second && first != second;
  r.cullFirst = pair ? first : nullptr;
  r.cullSecond = pair ? second : nullptr;
  r.collectedFor = nullptr;
}

const Camera* Renderer::Impl::CullPartner(const Camera& camera) const {
  if (cullFirst.Get() != &camera) return nullptr;
  const Camera* second = cullSecond.Get();
  if (!second || !second->isActiveAndEnabled()) return nullptr;
  if (second->cullingMask.value != camera.cullingMask.value || second->targetTexture != camera.targetTexture) return nullptr;
  if (!SameMatrix(second->projectionMatrix(), camera.projectionMatrix())) return nullptr;
  const Transform* a = camera.transform();
  const Transform* b = second->transform();
  if (a->rotation() != b->rotation()) return nullptr;
  // Apart along the right axis only (a rounding's worth either way).
  const Vector3 step = b->position() - a->position();
  const float slack = 1e-5f * step.Magnitude() + 1e-6f;
  if (std::fabs(Vector3::Dot(step, a->forward())) > slack || std::fabs(Vector3::Dot(step, a->up())) > slack) return nullptr;
  return second;
}

bool Renderer::CopyFromTexture(RenderTexture& source, PixelRect from, int toX, int toY) {
  Impl& r = *impl_;
  if (!r.initialised) return false;
  if (from.empty()) return true;
  r.quads->Flush();
  const GLuint read = r.textures.DrawnFramebuffer(&source);
  if (!read) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  r.state.SetScissor(nullptr);  // a copy is clipped by the scissor
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.currentFramebuffer);
  glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, toX, toY, toX + from.width,
                    toY + from.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  const GLenum error = glGetError();
  glBindFramebuffer(GL_FRAMEBUFFER, r.currentFramebuffer);  // both, as the state cache has it
  if (error != GL_NO_ERROR) {
    if (!r.copyRefused)
      Log::Warning(TAG, "the GPU refused to copy '" + source.name + "' onto the target (GL error " + std::to_string(error) +
                            "): it is drawn instead");
    r.copyRefused = true;
    return false;
  }
  ++r.frame.drawCalls;
  return true;
}

}  // namespace engine
