// PixelImage: an RGBA8 picture read back from the GPU, rows top to bottom (as image files and
// screenshots store them; Texture2D keeps row 0 at the bottom instead). Saves and loads PNG
// through stb_image / stb_image_write.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/media/texture2d.h"

namespace engine {

struct PixelImage {
  /// Width in pixels (0 when empty).
  int width = 0;
  /// Height in pixels (0 when empty).
  int height = 0;
  /// width x height x 4 bytes, RGBA, the top row first.
  std::vector<uint8_t> pixels;

  /// A width x height image filled with `fill` (sizes below 0 become 0).
  [[nodiscard]] static PixelImage Filled(int width, int height, Color32 fill);
  /// True when it holds no pixel.
  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
  /// Pixel at column x, row y counted from the top; clear black outside.
  [[nodiscard]] Color32 At(int x, int y) const;
  /// Sets the pixel at column x, row y from the top; outside nothing happens.
  void Set(int x, int y, Color32 c);
  /// Writes a PNG; false (logged) when the file cannot be written or the image is empty.
  bool SavePng(const std::string& path) const;
  /// Reads a PNG or JPEG as RGBA8 through the checked reader (a regular file of at most
  /// Texture2D::kMaxImageFileBytes); an empty image (logged) when missing, refused or unreadable.
  [[nodiscard]] static PixelImage LoadPng(const std::string& path);
  /// The same pixels as a Texture2D (row 0 at the bottom).
  [[nodiscard]] Texture2D ToTexture() const;
  /// A texture's pixels as an image (top row first).
  [[nodiscard]] static PixelImage FromTexture(const Texture2D& texture);
};

}  // namespace engine
