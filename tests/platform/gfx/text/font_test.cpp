/*
 * Tests the font class against the real DejaVu Sans file, whose known proportions give the
 * expected numbers. The path under test runs from loading, through size-scaled metrics and UTF-8
 * text measurement, to glyph bitmaps stored in one atlas per pixel size and finally to positioned
 * quads for a line. Glyphs are rasterised on first use, so asking for one can change an atlas
 * page. The load tests also cover rejected files and the choice of default font, which depends on
 * a process-wide setting and an environment variable.
 */
#include "platform/gfx/text/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/engine/core/log.h"

namespace engine {
namespace {

// Log capture begins before the font is loaded, so messages from loading are captured too. A
// failed assertion in SetUp skips the test body, but TearDown still runs and ends the capture.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::BeginCapture();
    font = Font::LoadFromFile(Font::DEJAVU_SANS_PATH);
    ASSERT_TRUE(font) << "fonts-dejavu-core must be installed";
  }
  void TearDown() override { Log::EndCapture(); }
  std::shared_ptr<Font> font;
};

TEST_F(FontTest, VerticalMetricsScaleWithSize) {
  // DejaVu Sans: 2048 units per em, ascent 1901, descent 483, no line gap.
  for (float size : {10.0f, 14.0f, 32.0f, 100.0f}) {
    // Descent is a positive distance below the baseline, which is why it is added to the line
    // height. At size 32 the ascent is 32 * 1901 / 2048 = 29.70 and the descent 7.55. The
    // tolerance grows with the size because any relative error does too.
    EXPECT_NEAR(font->Ascent(size), size * 1901 / 2048, 1e-3f * size) << size;
    EXPECT_NEAR(font->Descent(size), size * 483 / 2048, 1e-3f * size) << size;
    EXPECT_NEAR(font->LineHeight(size), font->Ascent(size) + font->Descent(size) + font->LineGap(size), 1e-4f);
  }
  // 2384 is 1901 + 483, so a line at size 20 is about 23.28 high.
  EXPECT_NEAR(font->LineHeight(20), 20 * 2384.0f / 2048, 1e-3f);
}

TEST_F(FontTest, AdvancesKerningAndWidthAgree) {
  EXPECT_LT(font->Advance(U'i', 20), font->Advance(U'W', 20));
  EXPECT_NEAR(font->Advance(U'W', 40), 2 * font->Advance(U'W', 20), 1e-4f) << "advances scale linearly";
  EXPECT_LT(font->Kerning(U'A', U'V', 20), 0) << "DejaVu Sans kerns AV";
  EXPECT_EQ(font->Kerning(U'o', U'o', 20), 0);
  // A string's width is the sum of its advances plus the kerning between neighbours. Leaving
  // kerning out here would make measured text disagree with drawn text.
  EXPECT_NEAR(font->Width("AV", 20), font->Advance(U'A', 20) + font->Advance(U'V', 20) + font->Kerning(U'A', U'V', 20),
              1e-4f);
  EXPECT_LT(font->Width("AV", 20), font->Advance(U'A', 20) + font->Advance(U'V', 20));
  EXPECT_EQ(font->Width("", 20), 0);
  EXPECT_EQ(font->Width("\t\r", 20), 0) << "control characters take no room";
  EXPECT_NEAR(font->Width("a\tb", 20), font->Width("ab", 20), 1e-4f);
}

TEST_F(FontTest, MissingCodePointsUseTheMissingGlyph) {
  EXPECT_TRUE(font->HasGlyph(U'ß'));
  EXPECT_TRUE(font->HasGlyph(U'–'));
  EXPECT_FALSE(font->HasGlyph(U'水')) << "DejaVu Sans has no CJK ideographs";
  EXPECT_GT(font->Advance(U'水', 20), 0);
  EXPECT_EQ(font->Advance(U'水', 20), font->Advance(U'\U000E0FFF', 20)) << "both are the missing glyph";
  EXPECT_TRUE(font->Glyph(U'水', 20).slot.HasPixels()) << "the missing glyph draws a box";
  // The byte FF can't occur in UTF-8, while EF BF BD is the proper encoding of U+FFFD, so decoding
  // must replace the bad byte and not drop it.
  EXPECT_NEAR(font->Width("a\xFF", 20), font->Width("a\xEF\xBF\xBD", 20), 1e-4f) << "bad bytes measure as U+FFFD";
}

TEST_F(FontTest, GlyphsAreRasterisedOncePerPixelSize) {
  // This reference is used to the end of the test, across later Glyph calls, so cached glyphs must
  // keep their address when others are added.
  const AtlasGlyph& a = font->Glyph(U'A', 32);
  ASSERT_TRUE(a.slot.HasPixels());
  // A capital of DejaVu Sans is 0.729 em tall and sits on the baseline.
  EXPECT_NEAR(a.top, 32 * 0.729f, 1.5f);
  // The top is measured upwards from the baseline, so top minus height is the bitmap's lower edge,
  // which is near 0 for a letter without a descender.
  EXPECT_NEAR(a.top - a.slot.height, 0, 1.5f);
  EXPECT_NEAR(a.advance, font->Advance(U'A', 32), 1e-4f);
  const Texture2D& page = *font->Atlas(32).Pages().at(a.slot.page);
  int covered = 0;
  // Each pixel more than half covered adds one. The limit of an eighth of the slot is loose
  // because an A leaves much of its box empty.
  for (int y = a.slot.y; y < a.slot.y + a.slot.height; ++y)
    for (int x = a.slot.x; x < a.slot.x + a.slot.width; ++x) covered += page.GetPixel32(x, y).a > 128;
  EXPECT_GT(covered, a.slot.width * a.slot.height / 8) << "the bitmap holds the letter's coverage";

  // The page's update count is a cheap way to see whether pixels were written, since a second
  // rasterisation would raise it.
  const uint64_t version = page.updateCount();
  const AtlasGlyph& again = font->Glyph(U'A', 32);
  EXPECT_EQ(&again, &a);
  EXPECT_EQ(page.updateCount(), version) << "a cached glyph changes nothing";

  const AtlasGlyph& space = font->Glyph(U' ', 32);
  EXPECT_FALSE(space.slot.HasPixels());
  EXPECT_GT(space.advance, 0);

  (void)font->Glyph(U'A', 16);
  // Size 32 made the first atlas and size 16 the second. Asking for a size again must reuse its
  // atlas.
  EXPECT_EQ(font->AtlasCount(), 2);
  EXPECT_LT(font->Glyph(U'A', 16).slot.height, a.slot.height);
}

TEST_F(FontTest, LayoutLinePlacesSharpQuadsWithKerning) {
  const std::string line = "AV Wa";
  // The pen starts off the pixel grid on purpose: 10.3 must round to 10 and 50.6 to 51, or the
  // glyph bitmaps would be blurred by sampling between texels.
  auto quads = font->LayoutLine(line, 20, {10.3f, 50.6f});
  ASSERT_EQ(quads.size(), 4u) << "the space has no quad";
  for (size_t i = 0; i < quads.size(); ++i) {
    EXPECT_EQ(quads[i].rect.x, std::round(quads[i].rect.x)) << "on whole pixels at one pixel per unit";
    EXPECT_EQ(quads[i].rect.y, std::round(quads[i].rect.y));
    ASSERT_TRUE(quads[i].page);
    if (i > 0) {
      EXPECT_GT(quads[i].rect.x, quads[i - 1].rect.x);
    }
  }
  // 'V' starts one kerned advance after 'A' (within the pixel the pen is rounded to).
  const AtlasGlyph& a = font->Glyph(U'A', 20);
  const AtlasGlyph& v = font->Glyph(U'V', 20);
  // The pen is rounded first and the glyph's own left offset is added afterwards. Kerning is
  // negative for this pair, so it pulls the V towards the A.
  const float expected = std::round(10.3f + font->Advance(U'A', 20) + font->Kerning(U'A', U'V', 20)) + v.left;
  EXPECT_FLOAT_EQ(quads[1].rect.x, expected);
  EXPECT_FLOAT_EQ(quads[0].rect.x, std::round(10.3f) + a.left);
  EXPECT_FLOAT_EQ(quads[0].rect.yMax(), std::round(50.6f) + a.top) << "baseline on a whole pixel";

  // Twice the pixels per unit: glyphs from the 40 px atlas, the same size in units.
  auto fine = font->LayoutLine(line, 20, {10, 50}, 2);
  ASSERT_EQ(fine.size(), quads.size());
  // At two pixels per unit the quad's width is in units, so doubling it gives back the bitmap's
  // width in pixels. Rounding to the nearest integer absorbs float error.
  EXPECT_EQ(font->Glyph(U'A', 40).slot.width, static_cast<int>(std::lround(fine[0].rect.width * 2)));
  EXPECT_NEAR(fine[0].rect.height, quads[0].rect.height, 1.0f);
  // The two layouts round the pen on different grids and start 0.3 units apart, so their ends
  // agree only to about one unit.
  EXPECT_NEAR(fine.back().rect.xMax(), quads.back().rect.xMax(), 1.0f);
}

TEST_F(FontTest, QuadsStayOnTheirGlyphsWhenTheAtlasGrows) {
  // Large glyphs of many letters make the first page grow while the line is laid out.
  std::string line;
  for (char c = 'A'; c <= 'Z'; ++c) line += c;
  for (char c = 'a'; c <= 'z'; ++c) line += c;
  // Texture coordinates are fractions of the page height. Those worked out for the first letters
  // would go stale when a later letter makes the page grow, so the finished quads are compared
  // with coordinates taken from the final atlas.
  auto quads = font->LayoutLine(line, 60, {0, 0});
  const GlyphAtlas& atlas = font->Atlas(60);
  ASSERT_GT(atlas.Pages()[0]->height(), atlas.settings().initialPageSize) << "the page grew";
  ASSERT_EQ(quads.size(), line.size());
  for (size_t i = 0; i < quads.size(); ++i) {
    // Every letter is already cached by now, so this lookup doesn't alter the atlas being checked.
    const AtlasSlot& s = font->Glyph(static_cast<char32_t>(line[i]), 60).slot;
    EXPECT_EQ(quads[i].uv, atlas.UV(s)) << line[i];
    EXPECT_EQ(quads[i].page, atlas.Pages()[s.page]);
  }
}

TEST(FontLoadTest, UnusableFilesGiveNoFontAndSayWhy) {
  Log::BeginCapture();
  EXPECT_EQ(Font::LoadFromFile("/nonexistent/NoSuch.ttf"), nullptr);
  EXPECT_TRUE(Log::CapturedContains("font file not found: /nonexistent/NoSuch.ttf", LogLevel::Error));

  std::ifstream in(Font::DEJAVU_SANS_PATH, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Guards the cases below, which take the first 400 bytes and the first half of the file.
  ASSERT_GT(real.size(), 1000u);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
      {"cut after the table directory", std::vector<uint8_t>(real.begin(), real.begin() + 400)},
      {"cut in the middle", std::vector<uint8_t>(real.begin(), real.begin() + real.size() / 2)},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that an earlier case's message can't satisfy the check.
    Log::ClearCapture();
    EXPECT_EQ(Font::LoadFromMemory(c.bytes, c.what), nullptr) << c.what;
    EXPECT_TRUE(Log::CapturedContains(std::string("not a usable TrueType font: ") + c.what, LogLevel::Error)) << c.what;
  }
  // The uncut bytes do load, so the rejections above come from the damage and not from loading out
  // of memory.
  EXPECT_NE(Font::LoadFromMemory(real, "whole"), nullptr);
  Log::EndCapture();
}

TEST(FontLoadTest, DefaultPathComesFromSettingThenEnvironmentThenDejaVu) {
  Log::BeginCapture();
  // The setting and the variable outlast a single test, so both are reset here and again at the
  // end, whatever ran before.
  unsetenv(Font::PATH_VARIABLE);
  Font::SetDefaultPath("");
  EXPECT_EQ(Font::DefaultPath(), Font::DEJAVU_SANS_PATH);
  ASSERT_TRUE(Font::Default());
  EXPECT_EQ(Font::Default(), Font::Default()) << "loaded once";

  const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  setenv(Font::PATH_VARIABLE, bold.c_str(), 1);
  EXPECT_EQ(Font::DefaultPath(), bold);
  ASSERT_TRUE(Font::Default());
  // The font was already loaded once from another path, so the cached default must be replaced
  // when the path changes.
  EXPECT_EQ(Font::Default()->name(), bold);

  Font::SetDefaultPath("/nonexistent/Missing.ttf");
  EXPECT_EQ(Font::DefaultPath(), "/nonexistent/Missing.ttf") << "the setting wins over the environment";
  EXPECT_EQ(Font::Default(), nullptr);
  // The failure is cached like a success: the second call doesn't try the file again, which keeps
  // the log to one entry.
  EXPECT_EQ(Font::Default(), nullptr);
  EXPECT_EQ(Log::CapturedCount("font file not found: /nonexistent/Missing.ttf"), 1) << "reported once";

  Font::SetDefaultPath("");
  unsetenv(Font::PATH_VARIABLE);
  EXPECT_EQ(Font::Default()->name(), Font::DEJAVU_SANS_PATH);
  Log::EndCapture();
}

}  // namespace
}  // namespace engine
