#include "platform/gfx/render/pixel_image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

#include "platform/engine/core/log.h"
#include "platform/engine/io/file_read.h"

namespace engine {
namespace {
constexpr const char* TAG = "render";
}  // namespace

PixelImage PixelImage::Filled(int width, int height, Color32 fill) {
  PixelImage img;
  img.width = std::max(width, 0);
  img.height = std::max(height, 0);
  // Widened to size_t before multiplying, so large sizes do not overflow int.
  img.pixels.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = fill.r;
    img.pixels[i + 1] = fill.g;
    img.pixels[i + 2] = fill.b;
    img.pixels[i + 3] = fill.a;
  }
  return img;
}

Color32 PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Four bytes per pixel, row by row: in an image 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 =
  // 36.
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void PixelImage::Set(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

bool PixelImage::SavePng(const std::string& path) const {
  // The writer reads width * height * 4 bytes from a bare pointer, so a pixel array of another
  // length must be refused too.
  if (empty() || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error(TAG, "cannot save an empty image to " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
    Log::Error(TAG, "cannot write " + path);
    return false;
  }
  return true;
}

PixelImage PixelImage::LoadPng(const std::string& path) {
  PixelImage img;
  // The checked reader: a FIFO or device named here must not hang or grow the process.
  FileReadResult file = ReadRegularFile(path, Texture2D::kMaxImageFileBytes);
  if (!file.ok()) {
    Log::Error(TAG, "cannot read image: " + file.error);
    return img;
  }
  const auto* bytes = reinterpret_cast<const stbi_uc*>(file.bytes.data());
  const int size = static_cast<int>(file.bytes.size());
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load_from_memory(bytes, size, &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    Log::Error(TAG, "cannot read image " + path + ": " + (why ? why : "unknown reason"));
    return img;
  }
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return img;
}

Texture2D PixelImage::ToTexture() const {
  // The texture is at least 1 x 1, even for an empty image, which then returns it without setting
  // pixels.
  Texture2D t(std::max(width, 1), std::max(height, 1));
  if (empty()) return t;
  std::vector<Color32> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Row y lands in row height - 1 - y: with height 3, the top row 0 goes to row 2.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = At(x, y);
  t.SetPixels32(rows);
  return t;
}

PixelImage PixelImage::FromTexture(const Texture2D& texture) {
  PixelImage img = Filled(texture.width(), texture.height(), {});
  const auto& px = texture.GetPixels32();
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.Set(x, img.height - 1 - y, px[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)]);
  return img;
}

}  // namespace engine
