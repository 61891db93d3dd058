// Where the renderer draws (the screen's framebuffer or a render texture), the viewport
// within it, clearing, and reading its pixels back.
#include <algorithm>

#include "platform/engine/core/log.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/media/texture2d.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {
namespace {

constexpr const char* TAG = "render";

}  // namespace

// ---------------------------------------------------------------- targets

int Renderer::Impl::TargetWidth() const {
  if (target) return target->width();
  return screenWidth > 0 ? screenWidth : Screen::width();
}

int Renderer::Impl::TargetHeight() const {
  if (target) return target->height();
  return screenHeight > 0 ? screenHeight : Screen::height();
}

void Renderer::SetScreenFramebuffer(unsigned int framebuffer, int width, int height) {
  Impl& r = *impl_;
  if (r.initialised) r.quads->Flush();
  r.screenFramebuffer = framebuffer;
  r.screenWidth = width;
  r.screenHeight = height;
  if (!r.target) r.currentFramebuffer = framebuffer;
}

bool Renderer::SetRenderTarget(RenderTexture* target) {
  Impl& r = *impl_;
  if (!r.initialised) {
    Log::Error(TAG, "SetRenderTarget before Initialise");
    return false;
  }
  r.quads->Flush();
  GLuint fbo = r.screenFramebuffer;
  if (target) {
    fbo = r.textures.Framebuffer(target);
    if (!fbo) return false;
  }
  r.target = target;
  r.currentFramebuffer = fbo;
  r.state.BindFramebuffer(fbo);
  if (target && target->contentsDiscarded()) {
    // Its pixels were let go: the GPU need not load them before drawing (tiled GPUs).
    if (epoxy_gl_version() >= 43) {
      const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
      glInvalidateFramebuffer(GL_FRAMEBUFFER, target->depth() > 0 ? 2 : 1, attachments);
    }
    target->ClearDiscarded();
  }
  SetViewport({0, 0, r.TargetWidth(), r.TargetHeight()});
  return true;
}

RenderTexture* Renderer::renderTarget() const { return impl_->target; }
int Renderer::targetWidth() const { return impl_->TargetWidth(); }
int Renderer::targetHeight() const { return impl_->TargetHeight(); }

void Renderer::SetViewport(PixelRect viewport) {
  Impl& r = *impl_;
  if (r.initialised) r.quads->Flush();
  r.viewport = viewport;
}

PixelRect Renderer::viewport() const { return impl_->viewport; }

void Renderer::Clear(bool clearColor, bool clearDepth, Color color) {
  Impl& r = *impl_;
  if (!r.initialised || (!clearColor && !clearDepth)) return;
  r.quads->Flush();
  r.state.BindFramebuffer(r.currentFramebuffer);
  r.state.SetViewport(r.viewport);
  r.state.SetScissor(&r.viewport);
  if (clearDepth) r.state.SetDepth(true, true);
  GLbitfield bits = 0;
  if (clearColor) {
    glClearColor(color.r, color.g, color.b, color.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (clearDepth) {
    glClearDepth(1.0);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(bits);
  r.state.SetScissor(nullptr);
}

// ---------------------------------------------------------------- read-back

PixelImage Renderer::ReadFramebuffer(int x, int y, int width, int height) {
  Impl& r = *impl_;
  PixelImage img;
  if (!r.initialised) {
    Log::Error(TAG, "ReadFramebuffer before Initialise");
    return img;
  }
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > r.TargetWidth() || y + height > r.TargetHeight()) {
    Log::Error(TAG, "ReadFramebuffer: area " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                        std::to_string(x) + "," + std::to_string(y) + " is not inside the " +
                        std::to_string(r.TargetWidth()) + "x" + std::to_string(r.TargetHeight()) + " target");
    return img;
  }
  r.quads->Flush();
  // A multisampled target is read from its resolved pixels.
  const GLuint readFrom = r.target && r.textures.Samples(r.target) > 1 ? r.textures.ResolvedFramebuffer(r.target)
                                                                        : r.currentFramebuffer;
  r.state.BindFramebuffer(readFrom);
  glReadBuffer(readFrom == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  r.state.BindFramebuffer(r.currentFramebuffer);
  img = PixelImage::Filled(width, height, {});
  size_t stride = static_cast<size_t>(width) * 4;
  for (int row = 0; row < height; ++row)
    std::copy_n(rows.data() + static_cast<size_t>(height - 1 - row) * stride, stride,
                img.pixels.data() + static_cast<size_t>(row) * stride);
  // The screen shows no alpha: a screenshot is opaque, as a person sees it.
  if (!r.target)
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool Renderer::ReadPixels(RenderTexture& source, Texture2D& destination) {
  Impl& r = *impl_;
  if (!r.initialised) {
    Log::Error(TAG, "ReadPixels before Initialise");
    return false;
  }
  if (!r.textures.Contains(&source)) {
    Log::Error(TAG, "ReadPixels: render texture '" + source.name + "' was never drawn to");
    return false;
  }
  r.quads->Flush();
  GLuint fbo = r.textures.ResolvedFramebuffer(&source);
  if (!fbo) return false;
  r.state.BindFramebuffer(fbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<Color32> px(static_cast<size_t>(source.width()) * static_cast<size_t>(source.height()));
  // GL rows start at the bottom, as Texture2D's do.
  glReadPixels(0, 0, source.width(), source.height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  r.state.BindFramebuffer(r.currentFramebuffer);
  if (destination.width() != source.width() || destination.height() != source.height())
    destination.Reinitialize(source.width(), source.height());
  destination.SetPixels32(px);
  destination.Apply();
  return true;
}

}  // namespace engine
