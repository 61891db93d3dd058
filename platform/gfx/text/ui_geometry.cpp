#include "platform/gfx/text/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "platform/gfx/text/font.h"
#include "platform/gfx/text/image_fill.h"
#include "platform/gfx/text/sprite_cache.h"

namespace engine {
namespace {

constexpr Rect WHOLE{0, 0, 1, 1};

UnitQuad UnitRect(float x0, float y0, float x1, float y1) { return {Vector2{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

bool Enabled(const Behaviour& b) { return b.enabled() && b.gameObject() && b.gameObject()->activeInHierarchy(); }

// Graphics of `go`'s subtree that belong to `root`, in draw order.
void Collect(const GameObject* go, const Canvas& root, std::vector<const Graphic*>& out) {
  if (!go->activeInHierarchy()) return;
  // A nested canvas with its own sorting is left out together with its whole subtree. The
  // comparison with root is needed because the walk starts at the root's own object, which may
  // override sorting itself. A disabled nested canvas does not stop the walk, so its graphics are
  // collected for the root.
  if (const Canvas* own = go->GetComponent<Canvas>(); own && own != &root && own->enabled() && own->overrideSorting)
    return;
  for (const Graphic* g : go->GetComponents<Graphic>())
    if (g->enabled()) out.push_back(g);
  for (size_t i = 0; i < go->ChildCount(); ++i) Collect(go->GetChild(i), root, out);
}

// Measures how long a local unit step along x becomes in the world and turns it into pixels: scale
// 2 at 50 pixels per world unit gives 100, which the clamp lowers to 16. Only x is measured, so
// with uneven scaling the text resolution follows the width. The lower limit keeps the result
// above zero even at zero scale.
float PixelsPerUnit(const Matrix4x4& toWorld, float pixelsPerWorldUnit) {
  const float ppu = toWorld.MultiplyVector({1, 0, 0}).Magnitude() * pixelsPerWorldUnit;
  return std::clamp(ppu, 0.125f, 16.0f);
}

// Flips a rectangle measured from the top into one measured from the bottom: y 10 and height 20 on
// a screen 100 high give y 70.
Rect YUp(Rect topDown, float screenHeight) {
  return {topDown.x, screenHeight - topDown.y - topDown.height, topDown.width, topDown.height};
}

}  // namespace

// Splits at line breaks first, wraps each paragraph on its own, then places the block by its total
// height and every line by its own width. Carriage returns are dropped, and empty text still gives
// one empty line.
std::vector<GUITextLine> LayoutGUIText(const Font& font, const std::string& text, int fontSize, Rect area,
                                       TextAnchor alignment, bool wrap) {
  const float size = static_cast<float>(fontSize);
  std::vector<std::string> lines(1);
  for (char ch : text) {
    if (ch == '\n') lines.emplace_back();
    else if (ch != '\r') lines.back() += ch;
  }
  if (wrap && area.width > 0) {
    std::vector<std::string> wrapped;
    for (const std::string& para : lines) {
      std::string line;
      size_t i = 0;
      // Runs at least once, so an empty paragraph still takes up a line. A break is made only
      // before a word, so a single word wider than the area stays whole on its line.
      do {
        size_t end = std::min(para.find(' ', i), para.size());
        const std::string word = para.substr(i, end - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (line.empty() || font.Width(candidate, size) <= area.width) {
          line = std::move(candidate);
        } else {
          wrapped.push_back(line);
          line = word;
        }
        i = end + 1;
      } while (i <= para.size());
      wrapped.push_back(line);
    }
    lines = std::move(wrapped);
  }
  const float lineHeight = font.LineHeight(size), total = lineHeight * static_cast<float>(lines.size());
  // The anchor's number is read as a three by three grid, rows from the top and columns from the
  // left: 5 gives row 1 and column 2, the middle right.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // Top edge of the text block. With area y 0, height 100 and two lines of 20 it is 100 for the
  // top row, 70 for the middle and 40 for the bottom. Text taller than the area runs out
  // downwards, both ways or upwards respectively.
  const float top = row == 0 ? area.yMax() : row == 1 ? area.y + (area.height + total) / 2 : area.y + total;
  std::vector<GUITextLine> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const float width = font.Width(lines[i], size);
    const float x = column == 0 ? area.x : column == 1 ? area.center().x - width / 2 : area.xMax() - width;
    out.push_back({lines[i], {x, top - lineHeight * static_cast<float>(i) - font.Ascent(size)}});
  }
  return out;
}

UIGeometry::UIGeometry(SpriteCache& sprites, std::shared_ptr<Font> font) : sprites_(sprites), font_(std::move(font)) {}

void UIGeometry::AddCanvas(const Canvas& canvas, float pixelsPerWorldUnit) {
  std::vector<const Graphic*> graphics;
  if (canvas.gameObject()) Collect(canvas.gameObject(), canvas, graphics);
  // Every glyph is rasterised before any quad is made: a growing atlas page moves texture
  // coordinates of glyphs already on it.
  for (const Graphic* g : graphics)
    if (const auto* text = dynamic_cast<const Text*>(g)) {
      g->rectTransform()->ApplyLayout();
      PrepareText(*text, PixelsPerUnit(g->transform()->localToWorldMatrix(), pixelsPerWorldUnit));
    }
  for (const Graphic* g : graphics) AddGraphic(*g, pixelsPerWorldUnit);
}

// Applies the layout before reading the matrix, then picks the handler by runtime type; a graphic
// of another type adds nothing.
void UIGeometry::AddGraphic(const Graphic& graphic, float pixelsPerWorldUnit) {
  RectTransform* rt = graphic.rectTransform();
  if (!rt || !Enabled(graphic)) return;
  rt->ApplyLayout();
  const Matrix4x4 toWorld = graphic.transform()->localToWorldMatrix();
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) AddImage(*image, toWorld);
  else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) AddRawImage(*raw, toWorld);
  else if (const auto* text = dynamic_cast<const Text*>(&graphic))
    AddText(*text, toWorld, PixelsPerUnit(toWorld, pixelsPerWorldUnit));
}

void UIGeometry::AddImage(const Image& image, const Matrix4x4& toWorld) {
  const Color color = image.FinalColor();
  // Leaves before the sprite lookup, so a fully transparent image does not cause a file to be
  // read.
  if (color.a <= 0) return;
  std::shared_ptr<Texture2D> sprite = sprites_.Get(image.sprite);
  Rect rect = image.rectTransform()->rect();
  if (sprite && image.type != Image::Type::Tiled)
    rect = image.AspectRect({static_cast<float>(sprite->width()), static_cast<float>(sprite->height())});
  if (image.type == Image::Type::Filled) {
    // The fill quads serve as positions and texture coordinates at once, so a half-filled image
    // shows half of the sprite instead of squeezing all of it into the space.
    for (const UnitQuad& q : FillShape(image.fillMethod, image.fillAmount(), image.fillOrigin, image.fillClockwise))
      AddUnitQuad(toWorld, q, rect, WHOLE, color, sprite);
    return;
  }
  // A tiled rectangle 256 wide with a sprite 64 wide gets a uv width of 4, that is four repeats.
  Rect uv = WHOLE;
  if (sprite && image.type == Image::Type::Tiled)  // repeats at one texel per canvas unit
    uv = {0, 0, rect.width / static_cast<float>(sprite->width()), rect.height / static_cast<float>(sprite->height())};
  AddRect(toWorld, rect, uv, color, sprite);
}

void UIGeometry::AddRawImage(const RawImage& image, const Matrix4x4& toWorld) {
  const Color color = image.FinalColor();
  if (color.a <= 0) return;
  // A texture set from code wins over the named one; with neither, a plain rectangle.
  std::shared_ptr<Texture> texture = image.runtimeTexture();
  if (!texture) texture = sprites_.Get(image.texture);
  AddRect(toWorld, image.rectTransform()->rect(), image.uvRect, color, std::move(texture));
}

// Needs the same scale that AddText gets for this graphic, otherwise the glyph sizes prepared
// would not be the ones drawn.
void UIGeometry::PrepareText(const Text& text, float pixelsPerUnit) {
  if (!font_ || text.text.empty()) return;
  const TextLayout layout = text.Layout();
  const int pixelSize = Font::PixelSize(static_cast<float>(layout.fontSize), pixelsPerUnit);
  for (const TextLine& line : layout.lines) font_->Prepare(line.text, pixelSize);
}

void UIGeometry::AddText(const Text& text, const Matrix4x4& toWorld, float pixelsPerUnit) {
  const Color color = text.FinalColor();
  if (!font_ || text.text.empty() || color.a <= 0) return;
  const TextLayout layout = text.Layout();
  // The baseline lies one ascent below the top of each line's rectangle, at the font size the
  // layout reports.
  const float ascent = font_->Ascent(static_cast<float>(layout.fontSize));
  for (const TextLine& line : layout.lines)
    AddGlyphs(toWorld, line.text, layout.fontSize, {line.rect.x, line.rect.yMax() - ascent}, pixelsPerUnit, color);
}

void UIGeometry::AddGlyphs(const Matrix4x4& toWorld, const std::string& line, int fontSize, Vector2 baseline,
                           float pixelsPerUnit, Color color) {
  for (GlyphQuad& g : font_->LayoutLine(line, static_cast<float>(fontSize), baseline, pixelsPerUnit))
    AddRect(toWorld, g.rect, g.uv, color, std::move(g.page));
}

void UIGeometry::AddRect(const Matrix4x4& toWorld, Rect rect, Rect uv, Color color, std::shared_ptr<Texture> texture) {
  AddUnitQuad(toWorld, UnitRect(0, 0, 1, 1), rect, uv, color, texture);
}

void UIGeometry::AddUnitQuad(const Matrix4x4& toWorld, const std::array<Vector2, 4>& q, Rect rect, Rect uv, Color color,
                             const std::shared_ptr<Texture>& texture) {
  // Each corner is interpolated: x 0.5 in a rectangle at 10 with width 200 lands at 110 and takes
  // the middle of uv. The local z is 0, so depth comes from the matrix alone.
  UIQuad out;
  for (size_t i = 0; i < 4; ++i) {
    const Vector3 local{rect.x + q[i].x * rect.width, rect.y + q[i].y * rect.height, 0};
    out.corners[i] = {toWorld.MultiplyPoint(local), {uv.x + q[i].x * uv.width, uv.y + q[i].y * uv.height}, color};
  }
  out.texture = texture;
  quads_.push_back(std::move(out));
}

void UIGeometry::AddGUI(const std::vector<GUIDrawCommand>& commands, Vector2 screenSize) {
  struct Block {
    const GUIDrawCommand* command;
    std::vector<GUITextLine> lines;
  };
  // Lines laid out in the first pass are kept for the second. Each block points into the caller's
  // commands, which stay alive during the call, and a command without text still gets a block
  // because it may have a background.
  std::vector<Block> blocks;
  for (const GUIDrawCommand& c : commands) {
    Block b{&c, {}};
    if (font_ && !c.text.empty() && c.textColor.a > 0) {
      b.lines = LayoutGUIText(*font_, c.text, c.style.fontSize, YUp(c.contentRect, screenSize.y), c.style.alignment,
                              c.style.wordWrap);
      for (const GUITextLine& line : b.lines) font_->Prepare(line.text, c.style.fontSize);
    }
    blocks.push_back(std::move(b));
  }
  const Matrix4x4 identity;
  for (const Block& b : blocks) {
    const GUIDrawCommand& c = *b.command;
    // The background goes in before the text so that the text lies over it. A label's background
    // is ignored.
    if (c.kind != GUIControlKind::Label && c.background.a > 0)
      AddRect(identity, YUp(c.rect, screenSize.y), WHOLE, c.background, nullptr);
    for (const GUITextLine& line : b.lines) AddGlyphs(identity, line.text, c.style.fontSize, line.baseline, 1, c.textColor);
  }
}

}  // namespace engine
