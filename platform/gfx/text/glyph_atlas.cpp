/*
 * Places bitmaps on texture pages and reports where they went. Insert tries the newest page, grows
 * it while it may still get taller, then opens another; earlier pages are not tried again. pages_
 * and packers_ run in parallel, so one index must name a texture and its packer. Slots are in
 * pixels and survive growth, while the result of UV holds only for the page's current height.
 */
#include "platform/gfx/text/glyph_atlas.h"

#include <algorithm>
#include <string>

#include <stb/stb_rect_pack.h>

#include "platform/engine/core/log.h"

namespace engine {
namespace {
// White even where transparent, so filtering at a glyph's edge blends alpha alone and brings in no
// dark fringe.
constexpr Color32 EMPTY{255, 255, 255, 0};
}

// The context points into nodes and into itself, so neither may move after stbrp_init_target;
// packers_ holds pointers for that reason.
struct GlyphAtlas::Packer {
  stbrp_context context{};
  std::vector<stbrp_node> nodes;
};

GlyphAtlas::GlyphAtlas(GlyphAtlasSettings settings) : settings_(settings) {
  settings_.initialPageSize = std::max(16, settings_.initialPageSize);
  settings_.maxPageSize = std::max(settings_.initialPageSize, settings_.maxPageSize);
  settings_.padding = std::max(0, settings_.padding);
}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::AddPage() {
  const int w = settings_.initialPageSize, h = settings_.initialPageSize;
  auto page = std::make_shared<Texture2D>(w, h);
  page->name = "glyph-atlas-" + std::to_string(pages_.size());
  page->filterMode = FilterMode::Bilinear;
  page->wrapMode = TextureWrapMode::Clamp;
  page->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, EMPTY));
  page->Apply();
  auto packer = std::make_unique<Packer>();
  // One node per pixel of width lets stb place boxes at any x without rounding their widths up.
  packer->nodes.resize(static_cast<size_t>(w));
  stbrp_init_target(&packer->context, w, h, packer->nodes.data(), w);
  pages_.push_back(std::move(page));
  packers_.push_back(std::move(packer));
  return true;
}

bool GlyphAtlas::TryPack(int page, int width, int height, int& x, int& y) {
  stbrp_rect r{};
  r.w = width;
  r.h = height;
  // The context remembers earlier boxes, so packing one at a time still avoids them.
  if (!stbrp_pack_rects(&packers_[page]->context, &r, 1) || !r.was_packed) return false;
  x = r.x;
  y = r.y;
  return true;
}

// The skyline packer only bounds heights by context.height, so a taller page keeps every
// earlier placement and simply gains room above it.
void GlyphAtlas::GrowPage(int page) {
  Texture2D& tex = *pages_[page];
  const int w = tex.width(), oldH = tex.height(), newH = std::min(settings_.maxPageSize, oldH * 2);
  std::vector<Color32> pixels = tex.GetPixels32();
  // Row 0 is at the bottom, so appended rows are added on top and existing pixels keep their x and
  // y. A slot at y 64 goes from v 0.25 to 0.125 when the height doubles from 256 to 512.
  pixels.resize(static_cast<size_t>(w) * newH, EMPTY);
  tex.Reinitialize(w, newH);
  tex.SetPixels32(pixels);
  tex.Apply();
  packers_[page]->context.height = newH;
}

AtlasSlot GlyphAtlas::Insert(int width, int height, const unsigned char* coverage, int stride) {
  if (width <= 0 || height <= 0 || !coverage) return {};
  const int pad = settings_.padding;
  const int boxW = width + 2 * pad, boxH = height + 2 * pad;
  // Width is held to the initial size because pages grow only in height. This check also lets the
  // loop below end, since a box that passes fits an empty page at full height.
  if (boxW > settings_.initialPageSize || boxH > settings_.maxPageSize) {
    Log::Error("text", "glyph of " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels is larger than an atlas page");
    return {};
  }
  if (pages_.empty()) AddPage();
  int page = PageCount() - 1, x = 0, y = 0;
  while (!TryPack(page, boxW, boxH, x, y)) {
    if (pages_[page]->height() < settings_.maxPageSize) {
      GrowPage(page);
    } else {
      AddPage();
      page = PageCount() - 1;
    }
  }
  // Bitmap rows come top first; the texture keeps row 0 at the bottom.
  Texture2D& tex = *pages_[page];
  const int left = x + pad, bottom = y + pad;
  // With bottom 5 and height 10, row 0 is written at y 14 and row 9 at y 5.
  for (int row = 0; row < height; ++row) {
    const unsigned char* src = coverage + static_cast<ptrdiff_t>(row) * stride;
    for (int col = 0; col < width; ++col)
      tex.SetPixel(left + col, bottom + height - 1 - row, Color{1, 1, 1, src[col] / 255.0f});
  }
  tex.Apply();
  return AtlasSlot{page, left, bottom, width, height};
}

Rect GlyphAtlas::UV(const AtlasSlot& slot) const {
  if (!slot.HasPixels() || slot.page >= PageCount()) return {};
  const Texture2D& tex = *pages_[slot.page];
  const float w = static_cast<float>(tex.width()), h = static_cast<float>(tex.height());
  return {slot.x / w, slot.y / h, slot.width / w, slot.height / h};
}

}  // namespace engine
