#include "platform/gfx/text/font_text_metrics.h"

#include <gtest/gtest.h>

#include "tests/platform/gfx/text/font_ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace uitest {
namespace {

class FontTextMetricsTest : public FontUIFixture {
 protected:
  void SetUp() override {
    FontUIFixture::SetUp();
    GameObject* canvas = MakeCanvas("canvas");
    label = Make<Text>(canvas, "label", {0, 0}, {200, 100});  // local rect -100..100 x -50..50
    label->fontSize = 20;
  }
  veyra_test::SceneRef<Text> label{"label"};
};

TEST_F(FontTextMetricsTest, LayoutMeasuresWithTheFont) {
  EXPECT_EQ(&TextMetrics::Current(), FontTextMetrics::Installed());
  label->text = "AVA\nWave";
  label->alignment = TextAnchor::UpperRight;
  TextLayout l = label->Layout();
  ASSERT_EQ(l.lines.size(), 2u);
  const float lh = font->LineHeight(20);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(l.lines[i].rect.width, font->Width(l.lines[i].text, 20), 1e-3f) << "kerning included";
    EXPECT_NEAR(l.lines[i].rect.xMax(), 100, 1e-3f) << "right aligned by the real width";
    EXPECT_NEAR(l.lines[i].rect.height, lh, 1e-3f);
    // Local y points up and the rect's top is at 50, so the first line's top is at 50 and the
    // second's at 50 - 23.28 = 26.72.
    EXPECT_NEAR(l.lines[i].rect.yMax(), 50 - lh * static_cast<float>(i), 1e-3f);
  }
  EXPECT_NEAR(label->preferredWidth(), std::max(font->Width("AVA", 20), font->Width("Wave", 20)), 1e-3f);

  label->alignment = TextAnchor::MiddleCenter;
  l = label->Layout();
  EXPECT_NEAR(l.lines[0].rect.center().x, 0, 1e-3f);
  // The block is two line heights tall and centred on 0, so its top is one line height above the
  // middle.
  EXPECT_NEAR(l.lines[0].rect.yMax(), lh, 1e-3f) << "two lines centred on the middle";
}

TEST_F(FontTextMetricsTest, WrapsWhereTheFontRunsOutOfRoom) {
  label->text = "Tall waves lift the jet";
  // A rect that holds "Tall waves" by the font's own measure, and one pixel less.
  const float fits = font->Width("Tall waves", 20);
  // Half a unit on either side of the exact width keeps float error from deciding whether the
  // words fit.
  label->rectTransform()->sizeDelta = {fits + 0.5f, 200};
  EXPECT_EQ(label->Layout().lines.at(0).text, "Tall waves");
  label->rectTransform()->sizeDelta = {fits - 0.5f, 200};
  EXPECT_EQ(label->Layout().lines.at(0).text, "Tall");
  // The rect is still too narrow here, so a single line shows that the overflow mode turns
  // wrapping off.
  label->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(label->Layout().lines.size(), 1u);
}

TEST_F(FontTextMetricsTest, BestFitPicksTheLargestSizeTheFontFits) {
  label->text = "Oxygen";
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 8;
  label->resizeTextMaxSize = 80;
  label->horizontalOverflow = HorizontalWrapMode::Overflow;
  // Height isn't the limit: even at size 80 a line is about 93 high, well under 200. Only the
  // width of 120 stops the size from growing.
  label->rectTransform()->sizeDelta = {120, 200};
  const int size = label->Layout().fontSize;
  EXPECT_LE(font->Width("Oxygen", static_cast<float>(size)), 120);
  // Sizes are whole numbers, so failing at size + 1 proves the chosen one is the largest that
  // fits.
  EXPECT_GT(font->Width("Oxygen", static_cast<float>(size + 1)), 120) << "one size more would not fit";
  EXPECT_LT(size, 80);
}

TEST(FontTextMetricsInstallTest, WithoutAFontTheApproximationStays) {
  Engine engine;
  Log::BeginCapture();
  Font::SetDefaultPath("/nonexistent/NoFont.ttf");
  EXPECT_FALSE(FontTextMetrics::InstallDefault());
  EXPECT_EQ(FontTextMetrics::Installed(), nullptr);
  EXPECT_EQ(dynamic_cast<const FontTextMetrics*>(&TextMetrics::Current()), nullptr);
  // 20 * 1.15 = 23, whereas DejaVu Sans would give 23.28, so this value tells the two sources of
  // metrics apart.
  EXPECT_FLOAT_EQ(TextMetrics::Current().LineHeight(20), 23) << "the built-in 1.15 x size";
  EXPECT_TRUE(Log::CapturedContains("font file not found: /nonexistent/NoFont.ttf", LogLevel::Error));
  EXPECT_TRUE(Log::CapturedContains("no default font", LogLevel::Warning));
  Font::SetDefaultPath("");
  EXPECT_TRUE(FontTextMetrics::InstallDefault());
  // The installed metrics are shared by the whole process, so they are removed to leave later
  // tests without a font.
  FontTextMetrics::Uninstall();
  Log::EndCapture();
}

}  // namespace
}  // namespace uitest
