#include "platform/gfx/text/ui_geometry.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/text.h"
#include "platform/gfx/text/sprite_cache.h"
#include "tests/platform/gfx/text/font_ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace uitest {
namespace {

// An overlay canvas on the 800x600 screen with the real font's metrics installed.
class UIGeometryTest : public FontUIFixture {
 protected:
  void SetUp() override {
    FontUIFixture::SetUp();
    canvasObject = MakeCanvas("canvas");
    canvas = canvasObject->GetComponent<Canvas>();
  }
  std::vector<UIQuad> Build() {
    UIGeometry g(sprites, font);
    g.AddCanvas(*canvas);
    return g.quads();
  }
  static Rect Bounds(const UIQuad& q) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const QuadVertex& v : q.corners) {
      x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  SpriteCache sprites;
  veyra_test::SceneRef<GameObject> canvasObject{"canvasObject"};
  veyra_test::SceneRef<Canvas> canvas{"canvas"};
};

TEST_F(UIGeometryTest, GraphicsComeInHierarchyOrderWithTheirFinalColours) {
  Image* back = Make<Image>(canvasObject, "back", {0, 0}, {400, 300});
  back->color = Color(1, 0, 0, 1);
  Image* child = Make<Image>(back->gameObject(), "child", {0, 0}, {100, 100});
  child->color = Color(0, 1, 0, 1);
  // The group sits on the child itself, so the fade must reach the child's quad and leave its
  // parent's alpha at 1.
  child->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* tinted = Make<Image>(canvasObject, "tinted", {100, 0}, {50, 50});
  tinted->tintColor = Color(0.5f, 0.5f, 0.5f, 1);  // as a selectable's transition sets it
  Make<Image>(canvasObject, "disabled", {0, 0}, {10, 10})->set_enabled(false);
  Make<Image>(canvasObject, "hidden", {0, 0}, {10, 10})->gameObject()->SetActive(false);
  // A nested canvas with its own sorting is drawn on its own, not with this one.
  Image* nested = Make<Image>(canvasObject, "nested", {0, 0}, {10, 10});
  nested->gameObject()->AddComponent<Canvas>()->overrideSorting = true;
  Step();

  const auto quads = Build();
  // Six images were made but three must give nothing: the disabled one, the inactive one and the
  // nested canvas. A child comes right after its parent and before the parent's next sibling, so
  // that later quads paint over earlier ones.
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].corners[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(quads[1].corners[0].color, Color(0, 1, 0, 0.5f)) << "CanvasGroup alpha";
  EXPECT_EQ(quads[2].corners[0].color, Color(0.5f, 0.5f, 0.5f, 1)) << "selectable tint";
  // Overlay canvas units are screen pixels: the back image is centred on the 800x600 screen.
  EXPECT_EQ(Bounds(quads[0]), (Rect{200, 150, 400, 300}));
  // The anchor position is relative to the screen's centre: 400 + 100 - 25 = 475 and 300 - 25 =
  // 275.
  EXPECT_EQ(Bounds(quads[2]), (Rect{475, 275, 50, 50}));
  EXPECT_EQ(quads[0].texture, nullptr) << "no sprite: plain white";
}

TEST_F(UIGeometryTest, SpritesAspectTilingAndFills) {
  auto tex = std::make_shared<Texture2D>(20, 10);
  // Put registers the texture under a name directly, so no image file is needed.
  sprites.Put("wide", tex);
  Image* fit = Make<Image>(canvasObject, "fit", {0, 0}, {100, 100});
  fit->sprite = "wide";
  fit->preserveAspect = true;
  Image* tiled = Make<Image>(canvasObject, "tiled", {0, 0}, {60, 30});
  tiled->sprite = "wide";
  tiled->type = Image::Type::Tiled;
  Image* bar = Make<Image>(canvasObject, "bar", {0, 0}, {100, 20});
  bar->type = Image::Type::Filled;
  bar->set_fillAmount(0.25f);
  Step();

  const auto quads = Build();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].texture, tex);
  // The width of 100 is the limit, so the height becomes 100 / 2 = 50, centred on 300: from 275 to
  // 325.
  EXPECT_EQ(Bounds(quads[0]), (Rect{350, 275, 100, 50})) << "2:1 sprite kept 2:1 in a square";
  // Corner 2 is the top right one, so it holds the largest texture coordinates: 60 / 20 and 30 /
  // 10. Values above 1 make the texture repeat.
  EXPECT_EQ(quads[1].corners[2].uv, (Vector2{3, 3})) << "60x30 units repeat a 20x10 sprite three times";
  // The bar starts at 400 - 50 = 350 and keeps a quarter of its 100 units.
  EXPECT_EQ(Bounds(quads[2]), (Rect{350, 290, 25, 20}));
  EXPECT_EQ(quads[2].corners[2].uv, (Vector2{0.25f, 1})) << "a fill cuts the texture with the rect";
}

TEST_F(UIGeometryTest, RawImagesShowATextureSetFromCodeOverTheNamedOne) {
  auto named = std::make_shared<Texture2D>(4, 4);
  sprites.Put("named", named);
  auto made = std::make_shared<Texture2D>(600, 300);
  RawImage* shown = Make<RawImage>(canvasObject, "shown", {0, 0}, {150, 100});
  shown->texture = "named";
  shown->SetTexture(made);
  shown->uvRect = CenterCropUV(made->width(), made->height(), 1.5f);
  RawImage* fallback = Make<RawImage>(canvasObject, "fallback", {0, 0}, {10, 10});
  fallback->texture = "named";
  RawImage* plain = Make<RawImage>(canvasObject, "plain", {0, 0}, {10, 10});
  plain->color = Color(0, 0, 1, 1);
  Step();

  auto quads = Build();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].texture, made);
  EXPECT_EQ(quads[0].corners[0].uv, (Vector2{0.125f, 0})) << "600x300 at 3:2 keeps 450x300 from x = 75";
  EXPECT_EQ(quads[0].corners[2].uv, (Vector2{0.875f, 1}));
  EXPECT_EQ(quads[1].texture, named) << "no texture set: the named one";
  EXPECT_EQ(quads[2].texture, nullptr) << "neither: a plain rectangle of its colour";
  EXPECT_EQ(quads[2].corners[0].color, Color(0, 0, 1, 1));

  shown->SetTexture(nullptr);
  quads = Build();
  EXPECT_EQ(quads[0].texture, named) << "clearing the set texture shows the named one again";
}

TEST_F(UIGeometryTest, TextGlyphsSitInsideTheirRectByAlignment) {
  Text* label = Make<Text>(canvasObject, "label", {0, 0}, {300, 100});
  label->text = "Oxygen 80 %";
  label->fontSize = 24;
  Step();
  for (TextAnchor anchor : {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
    label->alignment = anchor;
    const auto quads = Build();
    ASSERT_EQ(quads.size(), 9u) << "one quad per glyph, none for spaces";
    Rect all = Bounds(quads[0]);
    for (const UIQuad& q : quads) {
      Rect b = Bounds(q);
      // Only the smallest x and y are gathered. The width and height stay 0 because just the left
      // edge is checked afterwards.
      all = {std::min(all.x, b.x), std::min(all.y, b.y), 0, 0};
      EXPECT_TRUE(q.texture) << "glyphs sample the atlas";
      // The label's rect covers 250 to 550 across and 250 to 350 up. The extra pixel allows for
      // pen rounding and for glyph bitmaps that reach slightly past their advance.
      EXPECT_GE(b.x, 250 - 1);
      EXPECT_LE(b.xMax(), 550 + 1);
      EXPECT_GE(b.y, 250 - 7) << "descenders may reach below the line box";
      EXPECT_LE(b.yMax(), 350 + 1);
    }
    const float width = font->Width(label->text, 24);
    const float left = anchor == TextAnchor::UpperLeft      ? 250
                       : anchor == TextAnchor::MiddleCenter ? 400 - width / 2
                                                            : 550 - width;
    // The first glyph's ink doesn't begin exactly at the pen, and the pen is rounded to a pixel,
    // so a few pixels of difference are accepted.
    EXPECT_NEAR(all.x, left, 3) << "left edge by alignment and the font's width";
  }
}

TEST_F(UIGeometryTest, GuiControlsTurnTopDownRectsIntoFillsAndText) {
  GUI::Box(Rect{10, 20, 200, 100}, "Box");
  GUI::Label(Rect{10, 130, 200, 30}, "label");
  const auto commands = GUI::DrawList();
  ASSERT_EQ(commands.size(), 2u);
  UIGeometry g(sprites, font);
  // The screen height is needed for the flip, as the GUI measures y down from the top.
  g.AddGUI(commands, {800, 600});
  const auto& quads = g.quads();
  // The fill comes first so that the box's letters are drawn over it. Quad 1 is therefore the
  // letter B.
  ASSERT_EQ(quads.size(), 1u + 3 + 5) << "box fill, 'Box', 'label' (labels have no fill)";
  EXPECT_EQ(Bounds(quads[0]), (Rect{10, 480, 200, 100})) << "y flipped: 600 - 20 - 100";
  EXPECT_EQ(quads[0].corners[0].color, commands[0].background);
  EXPECT_EQ(quads[1].corners[0].color, commands[0].textColor);
  // The box's text is centred at the top of its content rect.
  const float boxTextTop = Bounds(quads[1]).yMax();
  // The box's upper edge is at 480 + 100 = 580. The letter's top has to be no higher than 576.5
  // and above 562, which places it near the top and not in the middle.
  EXPECT_LE(boxTextTop, 580 - 4 + 0.5f);
  EXPECT_GT(boxTextTop, 580 - 4 - 14);
}

TEST(GUITextLayoutTest, WrapsAtWordsAndAligns) {
  auto font = Font::Default();
  ASSERT_TRUE(font);
  const float w = font->Width("wrapped words", 14);
  // The rect is one unit wider than the first two words, so "here" has to wrap, while "next" gets
  // its own line from the newline and not from lack of room.
  auto lines = LayoutGUIText(*font, "wrapped words here\nnext", 14, {0, 0, w + 1, 200}, TextAnchor::UpperRight, true);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "wrapped words");
  EXPECT_EQ(lines[1].text, "here");
  EXPECT_EQ(lines[2].text, "next");
  // A line's baseline point is its left end, so adding the line's width must reach the rect's
  // right edge.
  EXPECT_NEAR(lines[1].baseline.x + font->Width("here", 14), w + 1, 1e-3f) << "right aligned";
  // The first baseline is one ascent below the rect's top: 200 - 13.0 = 187.0 at size 14. Each
  // further line goes down by a line height of about 16.3.
  EXPECT_NEAR(lines[0].baseline.y, 200 - font->Ascent(14), 1e-3f);
  EXPECT_NEAR(lines[0].baseline.y - lines[1].baseline.y, font->LineHeight(14), 1e-3f);
  // With wrapping off the same narrow rect gives one line, which is allowed to run past the edge.
  EXPECT_EQ(LayoutGUIText(*font, "wrapped words here", 14, {0, 0, w + 1, 200}, TextAnchor::UpperLeft, false).size(), 1u);
}

}  // namespace
}  // namespace uitest
