/*
 * Tests the packing of small coverage bitmaps into texture pages that first grow taller and are
 * then followed by further pages. The helpers insert bitmaps with recognisable pixels and remember
 * each one beside the slot it was given. After many insertions the pixels are read back from the
 * pages and compared. A slot's pixel position stays valid while its page grows, but its texture
 * coordinates depend on the current height and must be asked for again.
 */
#include "platform/gfx/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/core/log.h"

namespace engine {
namespace {

// A bitmap whose every pixel tells where it came from: value = seed + row * width + column.
std::vector<unsigned char> Pattern(int w, int h, int seed) {
  std::vector<unsigned char> px(static_cast<size_t>(w) * h);
  // Values run from 1 to 254 and are never 0, so a lost pixel can't pass for a correct one. Seed
  // 17 gives 18 for the first pixel, then 19, wrapping back to 1 after 254.
  for (int i = 0; i < w * h; ++i) px[i] = static_cast<unsigned char>(1 + (seed + i) % 254);
  return px;
}

// Reads a slot's pixels back as rows top first (the order they were given in).
std::vector<unsigned char> ReadBack(const GlyphAtlas& atlas, const AtlasSlot& s) {
  std::vector<unsigned char> px;
  const Texture2D& page = *atlas.Pages().at(s.page);
  // Page rows count from the bottom while bitmaps are given from the top. For a slot at y 1 with
  // height 4, row 0 is read at y 4 and row 3 at y 1.
  for (int row = 0; row < s.height; ++row)
    for (int col = 0; col < s.width; ++col) px.push_back(page.GetPixel32(s.x + col, s.y + s.height - 1 - row).a);
  return px;
}

// Both slots are widened by the padding on every side, so they need a gap of twice the padding.
// With padding 1, a slot covering columns 1 to 3 clashes with one starting at column 5 but not at
// 6, given that their rows overlap too.
bool Overlap(const AtlasSlot& a, const AtlasSlot& b, int pad) {
  return a.page == b.page && a.x - pad < b.x + b.width + pad && b.x - pad < a.x + a.width + pad &&
         a.y - pad < b.y + b.height + pad && b.y - pad < a.y + a.height + pad;
}

// Keeps the source pixels with the slot, so the page can be checked long after the insertion.
struct Placed {
  AtlasSlot slot;
  std::vector<unsigned char> pixels;
};

class GlyphAtlasTest : public ::testing::Test {
 protected:
  // Small pages so growth and new pages happen after a few dozen bitmaps.
  GlyphAtlas atlas{GlyphAtlasSettings{32, 64, 1}};
  std::vector<Placed> placed;

  void InsertMany(int count) {
    for (int i = 0; i < count; ++i) {
      // Widths cycle from 3 to 9 and heights alternate between 4 and 7, so the packer meets uneven
      // rows. Bitmap 5 is 8x7 and bitmap 8 is 4x4.
      const int w = 3 + i % 7, h = 4 + (i * 3) % 6;
      Placed p{{}, Pattern(w, h, i * 17)};
      p.slot = atlas.Insert(w, h, p.pixels.data(), w);
      ASSERT_TRUE(p.slot.HasPixels()) << i;
      placed.push_back(std::move(p));
    }
  }
};

TEST_F(GlyphAtlasTest, GrowsPagesThenAddsPagesAndKeepsEveryBitmapIntact) {
  InsertMany(60);
  // The bare bitmaps hold 1950 pixels and would fit the 2048 of a full page by area. With one
  // pixel of padding on each side they need 3558, so a second page is certain.
  ASSERT_GE(atlas.PageCount(), 2) << "60 bitmaps overflow one 32x64 page";
  for (int p = 0; p < atlas.PageCount(); ++p) {
    EXPECT_EQ(atlas.Pages()[p]->width(), 32);
    EXPECT_LE(atlas.Pages()[p]->height(), 64);
  }
  EXPECT_EQ(atlas.Pages()[0]->height(), 64) << "a page reaches its largest height before the next one begins";
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(ReadBack(atlas, placed[i].slot), placed[i].pixels) << "bitmap " << i << " after growth";
    for (size_t j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(Overlap(placed[i].slot, placed[j].slot, 1)) << i << " and " << j << " share padding";
  }
  // Coverage outside every slot stays empty.
  const Texture2D& first = *atlas.Pages()[0];
  EXPECT_EQ(first.GetPixel32(0, 0).a, 0) << "padding keeps the corner empty";
}

TEST_F(GlyphAtlasTest, UVCoversTheSlotOnItsCurrentPage) {
  InsertMany(1);
  // A copy, not a reference: the next InsertMany appends to the vector and may move its elements.
  const AtlasSlot s = placed[0].slot;
  Rect uv = atlas.UV(s);
  EXPECT_FLOAT_EQ(uv.x * 32, static_cast<float>(s.x));
  EXPECT_FLOAT_EQ(uv.width * 32, static_cast<float>(s.width));
  EXPECT_FLOAT_EQ(uv.height * 32, static_cast<float>(s.height)) << "first page is 32 high";
  // With padding these need 1764 pixels, more than the 1024 of a 32x32 page, which forces growth.
  InsertMany(30);
  ASSERT_GT(atlas.Pages()[0]->height(), 32);
  // The slot is the same but the divisor has changed: a y of 1 is 1/32 before growth and 1/64 at
  // full height.
  uv = atlas.UV(s);
  EXPECT_FLOAT_EQ(uv.y * static_cast<float>(atlas.Pages()[0]->height()), static_cast<float>(s.y))
      << "texture coordinates follow the page's new height";
}

TEST_F(GlyphAtlasTest, EmptyAndOversizedBitmapsGetNoSlot) {
  Log::BeginCapture();
  const std::vector<unsigned char> px(100 * 100, 255);
  EXPECT_FALSE(atlas.Insert(0, 5, px.data(), 0).HasPixels());
  EXPECT_EQ(atlas.PageCount(), 0) << "an empty bitmap makes no page";
  EXPECT_FALSE(atlas.Insert(40, 10, px.data(), 40).HasPixels()) << "wider than a page";
  EXPECT_TRUE(Log::CapturedContains("larger than an atlas page", LogLevel::Error));
  // With a pixel of padding on each side, 30x62 takes up exactly 32x64, the largest size a page
  // can have.
  EXPECT_TRUE(atlas.Insert(30, 62, px.data(), 30).HasPixels()) << "a bitmap filling a whole page still fits";
  Log::EndCapture();
}

TEST_F(GlyphAtlasTest, EveryChangeMarksThePageForUpload) {
  InsertMany(1);
  const uint64_t before = atlas.Pages()[0]->updateCount();
  InsertMany(1);
  EXPECT_GT(atlas.Pages()[0]->updateCount(), before);
}

}  // namespace
}  // namespace engine
