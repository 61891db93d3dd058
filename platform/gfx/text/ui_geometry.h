// UIGeometry: turns canvases and the immediate-mode GUI's draw list into textured, tinted
// quads for the renderer's QuadBatch — with no GPU, so what is drawn can be tested as data.
// A canvas's graphics come in hierarchy order (parents, then children in sibling order);
// nested canvases that override sorting are left to be drawn on their own. Images: colour
// (FinalColor: tint of selectables and CanvasGroup alpha included), sprite texture, preserve
// aspect, tiled sprites repeated at their pixel size, fills (horizontal, vertical, radial 90,
// 180 and 360). Sliced sprites draw as simple ones (the model has no sprite borders). Text:
// the lines of Text::Layout(), drawn with the default font. GUI: box and button fills with
// their state's colour, and their text aligned in the content rect.
// Positions are the canvas's world space (screen pixels for screen-space canvases) and, for
// the GUI, screen pixels from the bottom left.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/gui.h"
#include "platform/gfx/render/quad_batch.h"

namespace engine {

class Canvas;
class Font;
class Graphic;
class Image;
class RawImage;
class SpriteCache;
class Text;
class Texture;

/// One quad to draw.
struct UIQuad {
  /// Corners bottom-left, top-left, top-right, bottom-right (a triangle repeats its last corner).
  std::array<QuadVertex, 4> corners;
  /// Texture sampled (null: plain white).
  std::shared_ptr<Texture> texture;
};

/// One laid-out line of GUI text: its string and its baseline's left end.
struct GUITextLine {
  std::string text;
  Vector2 baseline;
};

/// GUI text in `area` (y up): lines split at "\n" and, when `wrap`, at words that pass the
/// width; placed by `alignment` with the font's line height.
[[nodiscard]] std::vector<GUITextLine> LayoutGUIText(const Font& font, const std::string& text, int fontSize, Rect area,
                                                     TextAnchor alignment, bool wrap);

class UIGeometry {
 public:
  /// Geometry drawing sprites from `sprites` and text with `font` (null: no text).
  UIGeometry(SpriteCache& sprites, std::shared_ptr<Font> font);

  /// Every enabled graphic of `canvas`'s tree in draw order. `pixelsPerWorldUnit` is how many
  /// target pixels one world unit covers at the canvas (1 for screen-space canvases), so text
  /// is rasterised at the size it shows.
  void AddCanvas(const Canvas& canvas, float pixelsPerWorldUnit = 1);
  /// The GUI's controls in call order, for a screen of `screenSize` pixels.
  void AddGUI(const std::vector<GUIDrawCommand>& commands, Vector2 screenSize);

  /// The quads so far.
  [[nodiscard]] const std::vector<UIQuad>& quads() const { return quads_; }
  /// Drops the quads (glyphs stay in the font's atlases).
  void Clear() { quads_.clear(); }

 private:
  void AddGraphic(const Graphic& graphic, float pixelsPerWorldUnit);
  void AddImage(const Image& image, const Matrix4x4& toWorld);
  void AddRawImage(const RawImage& image, const Matrix4x4& toWorld);
  void AddText(const Text& text, const Matrix4x4& toWorld, float pixelsPerUnit);
  void PrepareText(const Text& text, float pixelsPerUnit);
  void AddRect(const Matrix4x4& toWorld, Rect rect, Rect uv, Color color, std::shared_ptr<Texture> texture);
  void AddUnitQuad(const Matrix4x4& toWorld, const std::array<Vector2, 4>& q, Rect rect, Rect uv, Color color,
                   const std::shared_ptr<Texture>& texture);
  void AddGlyphs(const Matrix4x4& toWorld, const std::string& line, int fontSize, Vector2 baseline,
                 float pixelsPerUnit, Color color);

  SpriteCache& sprites_;
  std::shared_ptr<Font> font_;
  std::vector<UIQuad> quads_;
};

}  // namespace engine
