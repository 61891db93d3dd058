// Texture: what every image a material or camera can use has in common. The pixels and
// the GPU side live in the subclasses (Texture2D, RenderTexture) and in the renderer.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture {
 public:
  virtual ~Texture() = default;
  /// Name, usually the file name without folder and extension.
  std::string name;
  /// Sampling between texels (usually Bilinear).
  FilterMode filterMode = FilterMode::Bilinear;
  /// Addressing outside 0..1 (usually Repeat).
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  /// Width in pixels.
  [[nodiscard]] virtual int width() const = 0;
  /// Height in pixels.
  [[nodiscard]] virtual int height() const = 0;
  /// Grows whenever the contents change, so a renderer knows to upload again.
  [[nodiscard]] uint64_t updateCount() const { return updateCount_; }

 protected:
  void MarkChanged() { ++updateCount_; }

 private:
  uint64_t updateCount_ = 0;
};

}  // namespace engine
