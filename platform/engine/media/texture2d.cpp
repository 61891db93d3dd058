#include "platform/engine/media/texture2d.h"

#include <stb_image.h>

#include <algorithm>

#include "platform/engine/core/log.h"
#include "platform/engine/io/file_read.h"

namespace engine {
namespace {
constexpr const char* TAG = "texture";
}  // namespace

Color32 Color32::FromColor(Color c) {
  // Clamping comes first so that values outside 0..1 cannot wrap around in a byte. Rounding is to
  // nearest: 0.5 gives 127.5, stored as 128.
  auto to = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {to(c.r), to(c.g), to(c.b), to(c.a)};
}

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

void Texture2D::Reinitialize(int width, int height) {
  // A side of at least 1 keeps the modulo in Address from dividing by zero.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32{255, 255, 255, 255});
  MarkChanged();
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  // Created once on first call and shared by all callers, so a change to its pixels shows wherever
  // it is used.
  static const std::shared_ptr<Texture2D> white = [] {
    auto t = std::make_shared<Texture2D>(4, 4);
    t->name = "White";
    return t;
  }();
  return white;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path) {
  // The checked reader: a FIFO would block a plain open for ever (where SIGTERM cannot end
  // the process) and /dev/zero would grow the buffer without end.
  FileReadResult file = ReadRegularFile(path, kMaxImageFileBytes);
  if (!file.ok()) {
    Log::Error(TAG, "cannot open image: " + file.error);
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(1, 1);
  if (!texture->LoadImage(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size())) {
    Log::Error(TAG, "cannot read image " + path);
    return nullptr;
  }
  std::string base = path.substr(path.find_last_of('/') + 1);
  texture->name = base.substr(0, base.rfind('.'));
  return texture;
}

bool Texture2D::LoadImage(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    Log::Error(TAG, "LoadImage was given no data");
    return false;
  }
  int w = 0, h = 0, n = 0;
  // The header says how big the picture is; a small file may declare gigabytes of pixels,
  // so that is checked before anything is decoded.
  if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n) &&
      (w > kMaxImageSide || h > kMaxImageSide ||
       static_cast<size_t>(w) * static_cast<size_t>(h) > kMaxImagePixels)) {
    Log::Error(TAG, "LoadImage refused a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels: the limit is " + std::to_string(kMaxImagePixels) + " pixels (4096 x 4096), at most " +
                        std::to_string(kMaxImageSide) + " on a side");
    return false;
  }
  stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
  if (!decoded) {
    const char* why = stbi_failure_reason();
    Log::Error(TAG, std::string("LoadImage failed: ") + (why ? why : "unknown reason"));
    return false;
  }
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Files store the top row first; ours starts at the bottom.
  for (int y = 0; y < h; ++y) {
    const stbi_uc* row = decoded + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      const stbi_uc* p = row + static_cast<size_t>(x) * 4;
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {p[0], p[1], p[2], p[3]};
    }
  }
  stbi_image_free(decoded);
  MarkChanged();
  return true;
}

int Texture2D::Address(int v, int size) const {
  switch (wrapMode) {
    case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
    // The % of a negative number is negative in C++, hence the added size: v = -1 with size 4
    // gives -1, then 3.
    case TextureWrapMode::Repeat: return ((v % size) + size) % size;
    case TextureWrapMode::Mirror: {
      // One period is the image followed by its reflection. With size 4, v = 4 gives 3, and v = -1
      // becomes 7, then 0, so edge texels repeat once.
      int period = size * 2;
      int m = ((v % period) + period) % period;
      return m < size ? m : period - 1 - m;
    }
  }
  return 0;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  int ax = Address(x, width_), ay = Address(y, height_);
  return pixels_[static_cast<size_t>(ay) * static_cast<size_t>(width_) + static_cast<size_t>(ax)];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
  // Texel centres sit at half steps.
  float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  // Floor, not a plain cast, keeps the weights in 0..1 left of the first centre: u = 0 gives fx =
  // -0.5, x0 = -1 and tx = 0.5. Texel -1 is then resolved by the wrap mode.
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Color bottom = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  Color top = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::Lerp(bottom, top, ty);
}

void Texture2D::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32::FromColor(color);
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error(TAG, "SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(width_) +
                        "x" + std::to_string(height_) + " texture");
    return false;
  }
  pixels_ = pixels;
  return true;
}

}  // namespace engine
