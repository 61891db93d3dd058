#include "platform/gfx/render/texture_cache.h"

#include <epoxy/gl.h>

#include "platform/engine/core/log.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/texture2d.h"
#include "platform/gfx/render/render_stats.h"

namespace engine {
namespace {

constexpr const char* TAG = "render";
static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes to upload as RGBA8");

// Repeat leaves the switch by break, so an unlisted value also ends as GL_REPEAT.
GLint WrapOf(TextureWrapMode w) {
  switch (w) {
    case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    case TextureWrapMode::Repeat: break;
  }
  return GL_REPEAT;
}

// The minifying filter must be set even for plain textures: GL's default reads mipmaps, and a
// texture without them would be incomplete and sample as black. Trilinear without mipmaps, as for
// render textures, falls back to GL_LINEAR.
void ApplySampling(const Texture& t, bool mipmaps) {
  GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mipmaps && t.filterMode == FilterMode::Trilinear) min = GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(t.wrapMode));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(t.wrapMode));
}

// The sample count for `wanted` (1, 2, 4 or 8 asked for): the largest power of two not above
// it nor above the driver's limit; 1 means no multisampling.
int SamplesFor(int wanted, int limit) {
  int n = 1;
  while (n * 2 <= wanted && n * 2 <= limit && n < 8) n *= 2;
  return n;
}

// Uploads and framebuffer set-up leave the bindings as they found them, so the renderer's
// state cache stays true.
class BindingGuard {
 public:
  BindingGuard() {
    // This is the binding of the active texture unit, so the unit must not change while a guard
    // lives.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_);
  }
  ~BindingGuard() {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer_));
  }
  BindingGuard(const BindingGuard&) = delete;
  BindingGuard& operator=(const BindingGuard&) = delete;

 private:
  GLint texture_ = 0, framebuffer_ = 0, renderbuffer_ = 0;
};

}  // namespace

TextureCache::~TextureCache() {
  // GL objects can only be freed with the context current; Renderer::Shutdown calls Clear.
  if (!entries_.empty() || white_) Log::Warning(TAG, "texture cache dropped without Clear: GPU textures leak");
}

void TextureCache::FreeEntry(Entry& e) {
  if (e.msFramebuffer) glDeleteFramebuffers(1, &e.msFramebuffer);
  if (e.msColor) glDeleteRenderbuffers(1, &e.msColor);
  if (e.framebuffer) glDeleteFramebuffers(1, &e.framebuffer);
  if (e.depthBuffer) glDeleteRenderbuffers(1, &e.depthBuffer);
  if (e.texture) glDeleteTextures(1, &e.texture);
  e = Entry{};
}

TextureCache::Entry* TextureCache::Prepare(const Texture* texture) {
  auto it = entries_.find(texture);
  if (it != entries_.end() && it->second.watched && it->second.owner.expired()) {
    // A texture of that address died and another now lives there.
    FreeEntry(it->second);
  }
  Entry& e = entries_[texture];
  int filter = static_cast<int>(texture->filterMode), wrap = static_cast<int>(texture->wrapMode);

  if (const auto* t2 = dynamic_cast<const Texture2D*>(texture)) {
    bool resized = e.width != t2->width() || e.height != t2->height();
    if (e.texture && e.version == t2->updateCount() && !resized && e.filter == filter && e.wrap == wrap) return &e;
    BindingGuard guard;
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (e.version != t2->updateCount() || resized) {
      const auto& px = t2->GetPixels32();
      if (resized)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
      else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t2->width(), t2->height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
      if (texture->filterMode == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
      if (stats_) ++stats_->textureUploads;
    } else if (texture->filterMode == FilterMode::Trilinear && e.filter != filter) {
      glGenerateMipmap(GL_TEXTURE_2D);
    }
    ApplySampling(*texture, true);
    e.version = t2->updateCount();
    e.width = t2->width();
    e.height = t2->height();
    e.filter = filter;
    e.wrap = wrap;
    return &e;
  }

  if (const auto* rtConst = dynamic_cast<const RenderTexture*>(texture)) {
    auto* rt = const_cast<RenderTexture*>(rtConst);  // Create() only marks it created
    // Released since the last use: its contents are gone, the surfaces are made again.
    bool released = !rt->IsCreated();
    if (released) rt->Create();
    const int samples = SamplesFor(rt->antiAliasing, MaxSamples());
    bool same = !released && e.framebuffer && e.width == rt->width() && e.height == rt->height() &&
                e.depthBits == rt->depth() && e.samples == samples;
    if (same) {
      if (e.filter != filter || e.wrap != wrap) {
        BindingGuard guard;
        glBindTexture(GL_TEXTURE_2D, e.texture);
        ApplySampling(*texture, false);
        e.filter = filter;
        e.wrap = wrap;
      }
      return &e;
    }
    BindingGuard guard;
    bool watched = e.watched;
    std::weak_ptr<Texture> owner = e.owner;
    FreeEntry(e);
    e.watched = watched;
    e.owner = owner;
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->width(), rt->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampling(*texture, false);
    glGenFramebuffers(1, &e.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
    const GLenum depthFormat = rt->depth() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
    GLenum status = GL_FRAMEBUFFER_COMPLETE;
    if (samples > 1) {
      // Drawn multisampled (colour and depth), resolved into the texture when it is used.
      status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
      glGenFramebuffers(1, &e.msFramebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, e.msFramebuffer);
      glGenRenderbuffers(1, &e.msColor);
      glBindRenderbuffer(GL_RENDERBUFFER, e.msColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, rt->width(), rt->height());
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, e.msColor);
    }
    if (rt->depth() > 0) {
      glGenRenderbuffers(1, &e.depthBuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, e.depthBuffer);
      if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, rt->width(), rt->height());
      else
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, rt->width(), rt->height());
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, e.depthBuffer);
    }
    if (status == GL_FRAMEBUFFER_COMPLETE) status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error(TAG, "render texture '" + rt->name + "' (" + std::to_string(rt->width()) + "x" +
                          std::to_string(rt->height()) + ") cannot be drawn to: framebuffer status " +
                          std::to_string(status));
      FreeEntry(e);
      entries_.erase(texture);
      return nullptr;
    }
    // Start defined: a target nobody drew to yet reads as clear black.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST), depthMask = GL_TRUE, colorMask[4] = {};
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    for (GLuint fbo : {e.framebuffer, e.msFramebuffer}) {
      if (!fbo) continue;
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      const bool hasDepth = e.depthBuffer && fbo == (e.msFramebuffer ? e.msFramebuffer : e.framebuffer);
      glClear(GL_COLOR_BUFFER_BIT | (hasDepth ? GL_DEPTH_BUFFER_BIT : 0));
    }
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glDepthMask(depthMask);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    e.width = rt->width();
    e.height = rt->height();
    e.depthBits = rt->depth();
    e.samples = samples;
    e.resolvePending = false;
    e.filter = filter;
    e.wrap = wrap;
    return &e;
  }

  if (e.filter != -2) Log::Warning(TAG, "texture '" + texture->name + "' is of a kind the renderer cannot draw");
  e.filter = -2;  // said once
  return nullptr;
}

unsigned int TextureCache::Get(const Texture* texture) {
  if (!texture) return 0;
  Entry* e = Prepare(texture);
  if (e && e->resolvePending) Resolve(*e);
  return e ? e->texture : 0;
}

void TextureCache::Resolve(Entry& e) {
  e.resolvePending = false;
  if (!e.msFramebuffer) return;
  GLint read = 0, draw = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (scissor) glDisable(GL_SCISSOR_TEST);  // a blit is clipped by it
  glBindFramebuffer(GL_READ_FRAMEBUFFER, e.msFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, e.framebuffer);
  glBlitFramebuffer(0, 0, e.width, e.height, 0, 0, e.width, e.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

int TextureCache::MaxSamples() {
  if (maxSamples_ < 0) {
    GLint n = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &n);
    maxSamples_ = n > 0 ? n : 1;
  }
  return maxSamples_;
}

unsigned int TextureCache::Get(const std::shared_ptr<Texture>& texture) {
  if (!texture) return 0;
  auto it = entries_.find(texture.get());
  if (it == entries_.end() || !it->second.watched || it->second.owner.expired()) {
    // An expired owner means the address was reused, so the old GPU copy belongs to another
    // texture. An entry that was merely unwatched keeps its copy and only gains the watch.
    if (it != entries_.end() && it->second.watched) FreeEntry(it->second);
    Entry& e = entries_[texture.get()];
    e.watched = true;
    e.owner = texture;
  }
  return Get(texture.get());
}

unsigned int TextureCache::Framebuffer(RenderTexture* target) {
  if (!target) return 0;
  Entry* e = Prepare(target);
  if (!e) return 0;
  if (!e->msFramebuffer) return e->framebuffer;
  e->resolvePending = true;  // drawn into from now: resolved before it is next sampled or read
  return e->msFramebuffer;
}

unsigned int TextureCache::ResolvedFramebuffer(RenderTexture* target) {
  if (!target) return 0;
  Entry* e = Prepare(target);
  if (!e) return 0;
  if (e->resolvePending) Resolve(*e);
  return e->framebuffer;
}

unsigned int TextureCache::DrawnFramebuffer(RenderTexture* target) {
  if (!target) return 0;
  Entry* e = Prepare(target);
  if (!e) return 0;
  return e->msFramebuffer ? e->msFramebuffer : e->framebuffer;
}

unsigned int TextureCache::White() {
  // Kept outside entries_, so Release and Collect do not touch it and only Clear frees it.
  if (white_) return white_;
  BindingGuard guard;
  const uint8_t px[16 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return white_;
}

// An unknown texture is ignored, so releasing twice does no harm. The pointer is only used as a
// key and not read.
void TextureCache::Release(const Texture* texture) {
  auto it = entries_.find(texture);
  if (it == entries_.end()) return;
  FreeEntry(it->second);
  entries_.erase(it);
}

void TextureCache::Collect() {
  // Only watched entries can be checked: an unwatched key may point at freed memory.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.watched && it->second.owner.expired()) {
      FreeEntry(it->second);
      // erase returns the next iterator; advancing the erased one would be undefined.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::Clear() {
  for (auto& [key, e] : entries_) FreeEntry(e);
  entries_.clear();
  if (white_) glDeleteTextures(1, &white_);
  // With the name back at 0 and the map empty, the cache can be used again and White makes a new
  // texture.
  white_ = 0;
}

}  // namespace engine
