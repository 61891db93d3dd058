// TextureCache: the GPU side of textures. A Texture2D is uploaded on first use and again
// whenever its updateCount changes (after Apply); a RenderTexture gets a colour texture and
// a framebuffer (with a depth buffer when it asks for one) of its size. Entries are keyed
// by the texture's address: a texture drawn by raw pointer must be released here before it
// is freed (Release), unless it was first seen through a shared_ptr, whose lifetime the
// cache watches itself (entries of dead textures are freed in Collect).
// A render texture with antiAliasing above 1 is drawn into a multisampled framebuffer (as
// many samples as it asks for, at most the driver's limit) and resolved into its texture
// when it is next sampled or read, so edges drawn into it come out smooth.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Texture;
class RenderTexture;
struct RenderStats;

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// GL texture name for `texture`, uploading or (re)creating as needed; 0 for null or a
  /// texture type it cannot draw (logged once).
  unsigned int Get(const Texture* texture);
  /// As Get, and watches the texture's lifetime.
  unsigned int Get(const std::shared_ptr<Texture>& texture);
  /// Framebuffer to draw into a render texture (created on demand; Create() is called on
  /// it): the multisampled one when it multisamples, then resolved on its next Get. 0 on failure.
  unsigned int Framebuffer(RenderTexture* target);
  /// Framebuffer holding the texture's resolved pixels, for reading them back; 0 on failure.
  unsigned int ResolvedFramebuffer(RenderTexture* target);
  /// Framebuffer holding what was drawn into the texture, as drawn: the multisampled one
  /// when it multisamples (not resolved: for a copy that resolves on its way); 0 on failure.
  unsigned int DrawnFramebuffer(RenderTexture* target);
  /// Samples a render texture is drawn with (1 without multisampling); 0 when it has no GPU side.
  [[nodiscard]] int Samples(const Texture* texture) const {
    auto it = entries_.find(texture);
    return it == entries_.end() ? 0 : it->second.samples;
  }
  /// The 4x4 white texture drawn when a material has none.
  unsigned int White();
  /// Frees the GPU side of one texture (call before freeing a texture drawn by raw pointer).
  void Release(const Texture* texture);
  /// Frees entries whose watched texture died (a released RenderTexture is remade on its next use).
  void Collect();
  /// Frees everything (the context must be current).
  void Clear();
  /// True when the texture has a GPU side now.
  [[nodiscard]] bool Contains(const Texture* texture) const {
    auto it = entries_.find(texture);
    return it != entries_.end() && it->second.texture != 0;
  }
  /// Textures currently on the GPU.
  [[nodiscard]] size_t size() const { return entries_.size(); }
  /// Where uploads are counted (the renderer's running stats; may be null).
  void set_stats(RenderStats* stats) { stats_ = stats; }

 private:
  struct Entry {
    unsigned int texture = 0;
    unsigned int framebuffer = 0;
    unsigned int depthBuffer = 0;
    // Multisampled drawing surfaces (samples > 1), resolved into `texture`.
    unsigned int msFramebuffer = 0, msColor = 0;
    int samples = 1;
    bool resolvePending = false;
    uint64_t version = UINT64_MAX;
    int width = 0, height = 0, depthBits = 0;
    int filter = -1, wrap = -1;
    bool watched = false;
    std::weak_ptr<Texture> owner;
  };
  Entry* Prepare(const Texture* texture);
  static void FreeEntry(Entry& e);
  static void Resolve(Entry& e);
  int MaxSamples();
  std::unordered_map<const Texture*, Entry> entries_;
  unsigned int white_ = 0;
  int maxSamples_ = -1;
  RenderStats* stats_ = nullptr;
};

}  // namespace engine
