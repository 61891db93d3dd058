// GlyphAtlas: packs small coverage bitmaps (glyphs) into one or more RGBA atlas textures
// with stb_rect_pack. A page starts small and doubles in height up to maxPageSize when a
// bitmap does not fit; a full page is left as it is and a new one begins. Pages are
// engine Texture2D images (white, coverage in alpha, row 0 at the bottom), so the
// renderer's texture cache uploads them like any other texture after each change.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/media/texture2d.h"

namespace engine {

/// Where a bitmap went: its page and its pixel box (origin at the page's bottom left).
struct AtlasSlot {
  /// Index of the page (-1 for a bitmap with no pixels, which needs no slot).
  int page = -1;
  int x = 0, y = 0, width = 0, height = 0;
  /// True when the slot holds pixels.
  [[nodiscard]] bool HasPixels() const { return page >= 0; }
};

struct GlyphAtlasSettings {
  /// Width of every page and first height, in pixels (usually 256).
  int initialPageSize = 256;
  /// Largest page height before a new page begins (usually 1024).
  int maxPageSize = 1024;
  /// Empty pixels kept around each bitmap so filtering never bleeds (usually 1).
  int padding = 1;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(GlyphAtlasSettings settings = {});
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// Copies a `width` x `height` coverage bitmap (rows top first, `stride` bytes apart) into a
  /// page. A slot with page -1 for an empty bitmap; also page -1 (logged) when the bitmap
  /// is larger than a whole page.
  AtlasSlot Insert(int width, int height, const unsigned char* coverage, int stride);
  /// Texture coordinates of a slot on its page: (u0, v0) bottom left to (u1, v1) top right.
  [[nodiscard]] Rect UV(const AtlasSlot& slot) const;
  /// The pages, oldest first.
  [[nodiscard]] const std::vector<std::shared_ptr<Texture2D>>& Pages() const { return pages_; }
  /// Number of pages (0 until the first bitmap).
  [[nodiscard]] int PageCount() const { return static_cast<int>(pages_.size()); }
  [[nodiscard]] const GlyphAtlasSettings& settings() const { return settings_; }

 private:
  struct Packer;
  bool AddPage();
  bool TryPack(int page, int width, int height, int& x, int& y);
  void GrowPage(int page);

  GlyphAtlasSettings settings_;
  std::vector<std::shared_ptr<Texture2D>> pages_;
  std::vector<std::unique_ptr<Packer>> packers_;
};

}  // namespace engine
