// Texture2D: an RGBA8 image in memory, row 0 at the bottom (as texture coordinates run).
// Read from PNG or JPEG (stb_image) or drawn in code with SetPixel; Apply marks it for upload.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/media/texture.h"

namespace engine {

/// A colour of four bytes.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  [[nodiscard]] static Color32 FromColor(Color c);
  [[nodiscard]] Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Texture2D final : public Texture {
 public:
  /// An opaque white image; sizes below 1 become 1.
  Texture2D(int width, int height);
  /// Reads a PNG or JPEG file through the checked reader: a regular file of at most
  /// kMaxImageFileBytes (a folder, FIFO or device is refused without being opened or read);
  /// null (logged with the cause) when missing, refused or not an image. Takes any path:
  /// paths that come from content go through Resources::LoadTexture, which keeps them inside
  /// the assets folder.
  [[nodiscard]] static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path);
  /// White 4x4 image shared by materials without a texture.
  [[nodiscard]] static const std::shared_ptr<Texture2D>& whiteTexture();

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  /// Most pixels a loaded image may have (4096 x 4096); larger ones are refused unread.
  static constexpr size_t kMaxImagePixels = 4096u * 4096u;
  /// Most pixels on one side of a loaded image (so 16384 x 1024 loads, 16385 x 1 does not).
  static constexpr int kMaxImageSide = 16384;
  /// Largest image file read (80 MiB): room for the biggest picture allowed (4096 x 4096 RGBA,
  /// 64 MiB of pixels) even stored without compression; anything larger is no image of ours.
  static constexpr size_t kMaxImageFileBytes = 80u << 20;
  /// Replaces size and pixels with an encoded PNG/JPEG image; false (logged, unchanged) on failure,
  /// also when its header declares more than kMaxImagePixels (checked before decoding).
  bool LoadImage(const uint8_t* bytes, size_t size);
  /// Pixel at (x, y) from the bottom left; outside the image it clamps or wraps by wrapMode.
  [[nodiscard]] Color GetPixel(int x, int y) const;
  [[nodiscard]] Color32 GetPixel32(int x, int y) const;
  /// Sets a pixel; outside the image nothing happens.
  void SetPixel(int x, int y, Color color);
  /// Colour at texture coordinates u, v in 0..1, blended from the four nearest texels.
  [[nodiscard]] Color GetPixelBilinear(float u, float v) const;
  /// All pixels, row by row from the bottom.
  [[nodiscard]] const std::vector<Color32>& GetPixels32() const { return pixels_; }
  /// Replaces all pixels; false (logged) when the count is not width x height.
  bool SetPixels32(const std::vector<Color32>& pixels);
  /// Resizes to a blank white image.
  void Reinitialize(int width, int height);
  /// Marks the pixels for upload.
  void Apply() { MarkChanged(); }

 private:
  [[nodiscard]] int Address(int v, int size) const;
  int width_ = 1, height_ = 1;
  std::vector<Color32> pixels_;
};

}  // namespace engine
