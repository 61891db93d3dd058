#include "platform/engine/ui/text.h"

#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace uitest {
namespace {

/// Every character 10 px wide, lines 20 px high at any size 10: easy to reason about.
class MonoMetrics final : public TextMetrics {
 public:
  // A character is as wide as the font size, so at size 10 a 100 px line holds exactly ten.
  [[nodiscard]] float Advance(char32_t, int fontSize) const override { return static_cast<float>(fontSize); }
  [[nodiscard]] float LineHeight(int fontSize) const override { return 2.0f * static_cast<float>(fontSize); }
};

class TextTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    TextMetrics::Install(&metrics);
    GameObject* canvas = MakeCanvas("canvas");
    label = Make<Text>(canvas, "label", {0, 0}, {100, 60});  // local rect -50..50 x -30..30
    label->fontSize = 10;
  }
  MonoMetrics metrics;
  veyra_test::SceneRef<Text> label{"label"};
};

TEST_F(TextTest, WrapsAtWordsAndBreaksLongWords) {
  label->text = "one two three\nabcdefghijklm";
  TextLayout l = label->Layout();
  std::vector<std::string> lines;
  for (const TextLine& line : l.lines) lines.push_back(line.text);
  // "one two three" needs 130 px, so it breaks after "one two" (70 px); the 13-letter word is
  // split at ten letters.
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three", "abcdefghij"})) << "three lines fit in 60 px; the rest is cut";
  EXPECT_TRUE(l.truncated);

  label->verticalOverflow = VerticalWrapMode::Overflow;
  l = label->Layout();
  lines.clear();
  for (const TextLine& line : l.lines) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three", "abcdefghij", "klm"}));
  EXPECT_FLOAT_EQ(l.contentSize.y, 80);

  label->horizontalOverflow = HorizontalWrapMode::Overflow;
  // Without wrapping only the newline splits the text, leaving two lines of 13 characters, 130 px
  // each.
  EXPECT_EQ(label->Layout().lines.size(), 2u);
  EXPECT_FLOAT_EQ(label->preferredWidth(), 130);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRect) {
  label->text = "abcd";  // 40 px wide, 20 px high
  struct Case { TextAnchor anchor; float x, y; };
  // y is the line's bottom edge: at the top it is 30 - 20 = 10, centred it is -20 / 2 = -10.
  for (Case c : {Case{TextAnchor::UpperLeft, -50, 10}, Case{TextAnchor::MiddleCenter, -20, -10},
                 Case{TextAnchor::LowerRight, 10, -30}, Case{TextAnchor::UpperRight, 10, 10}}) {
    label->alignment = c.anchor;
    Rect r = label->Layout().lines.at(0).rect;
    EXPECT_FLOAT_EQ(r.x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(r.y, c.y) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(r.width, 40);
  }
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  label->text = "abcde";
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 4;
  label->resizeTextMaxSize = 40;
  EXPECT_EQ(label->Layout().fontSize, 20) << "5 chars x 20 = 100 px wide, 40 px high";
  label->text = "abcdefghijklmnopqrstuvwxyz";
  // At size 11 only nine characters fit a line, so 26 letters still take three lines, but of 22 px
  // each.
  EXPECT_EQ(label->Layout().fontSize, 10) << "three lines of 10 chars fill the 60 px exactly; 11 needs 66 px";
}

}  // namespace
}  // namespace uitest
