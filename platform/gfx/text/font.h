// Font: a TrueType font read with stb_truetype — vertical metrics, advances and kerning at
// any size, and glyphs rasterised on demand into one GlyphAtlas per pixel size. The default
// font is DejaVu Sans from fonts-dejavu-core; SetDefaultPath or the VEYRA_FONT variable
// choose another file. Files are read with ReadRegularFile (a regular file of at most
// MAX_FILE_BYTES; folders, FIFOs and devices are refused without blocking) and every table
// the text code uses is checked before use (font_tables.h). A missing, unreadable or
// damaged file is logged as an error and gives no font; when $VEYRA_FONT names such a
// file, Default() warns and uses DejaVu Sans instead. Without any font callers draw no
// text rather than fail. Code points the font lacks draw its
// missing-glyph box. Sizes are in the caller's units (canvas units: pixels at scale 1);
// distances are positive up and right, the origin on the baseline.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/gfx/text/glyph_atlas.h"

namespace engine {

/// A glyph as rasterised at one pixel size.
struct AtlasGlyph {
  /// Where its bitmap sits (page -1 for a glyph with no pixels, such as a space).
  AtlasSlot slot;
  /// Bitmap's left edge right of the pen, in pixels.
  int left = 0;
  /// Bitmap's top edge above the baseline, in pixels.
  int top = 0;
  /// Pen advance in pixels (unrounded).
  float advance = 0;
};

/// One glyph of a laid-out line, ready to draw as a textured quad.
struct GlyphQuad {
  char32_t codePoint = 0;
  /// Quad in the caller's units, y up.
  Rect rect;
  /// Texture coordinates on `page` (bottom left to top right).
  Rect uv;
  /// Atlas page texture the quad samples.
  std::shared_ptr<Texture2D> page;
};

class Font {
 public:
  /// Where fonts-dejavu-core puts DejaVu Sans.
  static constexpr const char* DEJAVU_SANS_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  /// Environment variable that names another default font file.
  static constexpr const char* PATH_VARIABLE = "VEYRA_FONT";
  /// Largest font file read: 32 MiB (large CJK fonts are about 20 MiB; DejaVu Sans is 0.7 MiB).
  static constexpr size_t MAX_FILE_BYTES = 32u << 20;

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Reads a TrueType file; null (logged as an error naming the file) when missing, not a
  /// regular file, over MAX_FILE_BYTES, or not a font whose tables pass the check.
  [[nodiscard]] static std::shared_ptr<Font> LoadFromFile(const std::string& path);
  /// Reads a font from bytes; null (logged) when they are not a usable TrueType font.
  [[nodiscard]] static std::shared_ptr<Font> LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name);
  /// The default font's file: the path set by SetDefaultPath, else $VEYRA_FONT, else DejaVu Sans.
  [[nodiscard]] static std::string DefaultPath();
  /// Chooses the default font's file ("" goes back to $VEYRA_FONT or DejaVu Sans).
  static void SetDefaultPath(const std::string& path);
  /// The default font, loaded on first use; null when its file cannot be read (logged once per
  /// path). When $VEYRA_FONT names a file that is not a usable font, DejaVu Sans with a warning.
  [[nodiscard]] static std::shared_ptr<Font> Default();

  /// The file or name it was loaded from.
  [[nodiscard]] const std::string& name() const { return name_; }
  /// Distance from the baseline up to the top of tall glyphs (DejaVu Sans: 0.93 × size).
  [[nodiscard]] float Ascent(float size) const;
  /// Distance from the baseline down to the bottom of descenders, positive (DejaVu Sans: 0.24 × size).
  [[nodiscard]] float Descent(float size) const;
  /// Extra space the font asks for between lines (DejaVu Sans: 0).
  [[nodiscard]] float LineGap(float size) const;
  /// Distance between baselines: ascent + descent + line gap (DejaVu Sans: 1.164 × size).
  [[nodiscard]] float LineHeight(float size) const;
  /// Horizontal advance of a code point (the missing glyph's for code points the font lacks).
  [[nodiscard]] float Advance(char32_t codePoint, float size) const;
  /// Adjustment between two neighbouring code points, usually negative or 0 ("AV" < 0).
  [[nodiscard]] float Kerning(char32_t left, char32_t right, float size) const;
  /// True when the font has a glyph of its own for the code point.
  [[nodiscard]] bool HasGlyph(char32_t codePoint) const;
  /// Width of a UTF-8 line: advances plus kerning (control characters take no room).
  [[nodiscard]] float Width(std::string_view utf8, float size) const;

  /// The atlas of glyphs rasterised at `pixelSize` (created empty on first use).
  [[nodiscard]] GlyphAtlas& Atlas(int pixelSize);
  /// The glyph of a code point at `pixelSize`, rasterised into the atlas on first use.
  const AtlasGlyph& Glyph(char32_t codePoint, int pixelSize);
  /// Number of pixel sizes with an atlas.
  [[nodiscard]] int AtlasCount() const { return static_cast<int>(sizes_.size()); }

  /// Rasterises every glyph of a UTF-8 string at `pixelSize`. Growing an atlas page moves the
  /// texture coordinates of the glyphs already on it, so a caller that lays out several
  /// strings into one batch prepares them all first.
  void Prepare(std::string_view utf8, int pixelSize);
  /// The atlas pixel size used for `size` at `pixelsPerUnit` (rounded, at least 1).
  [[nodiscard]] static int PixelSize(float size, float pixelsPerUnit);

  /// Lays out one line of UTF-8 from `origin` on the baseline at `size`, as quads to draw.
  /// Glyphs are rasterised at size × pixelsPerUnit pixels and placed on that pixel grid, so
  /// text stays sharp when units are not pixels (a scaled canvas).
  [[nodiscard]] std::vector<GlyphQuad> LayoutLine(std::string_view utf8, float size, Vector2 origin,
                                                  float pixelsPerUnit = 1);

 private:
  struct Face;
  struct SizeCache {
    std::unique_ptr<GlyphAtlas> atlas;
    std::unordered_map<int, AtlasGlyph> glyphs;  // by glyph index
  };
  Font() = default;
  [[nodiscard]] int GlyphIndex(char32_t codePoint) const;
  [[nodiscard]] float Scale(float size) const;

  std::string name_;
  std::unique_ptr<Face> face_;
  std::unordered_map<int, SizeCache> sizes_;
};

}  // namespace engine
