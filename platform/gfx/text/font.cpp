#include "platform/gfx/text/font.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include <stb/stb_truetype.h>

#include "platform/engine/core/log.h"
#include "platform/engine/io/file_read.h"
#include "platform/gfx/text/font_tables.h"
#include "platform/gfx/text/utf8.h"

namespace engine {
namespace {

constexpr const char* TAG = "text";

std::string& DefaultPathSetting() {
  static std::string path;
  return path;
}

bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F; }

}  // namespace

struct Font::Face {
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units; descent negative as stored
  float emScale = 0;                          // pixels per unit at size 1
  int numGlyphs = 0;
};

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFromFile(const std::string& path) {
  FileReadResult read = ReadRegularFile(path, MAX_FILE_BYTES);
  if (read.status == FileReadStatus::Missing) {
    Log::Error(TAG, "font file not found: " + path + " (no text will be drawn with it)");
    return nullptr;
  }
  if (!read.ok()) {
    Log::Error(TAG, "cannot read font: " + read.error + " (no text will be drawn with it)");
    return nullptr;
  }
  return LoadFromMemory(std::vector<uint8_t>(read.bytes.begin(), read.bytes.end()), path);
}

std::shared_ptr<Font> Font::LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name) {
  auto face = std::make_unique<Face>();
  face->bytes = std::move(bytes);
  // A collection's header is 16 bytes before the first font's offset; a font's is 12.
  const int offset = face->bytes.size() >= 16 ? stbtt_GetFontOffsetForIndex(face->bytes.data(), 0) : -1;
  FontTableInfo tables;
  std::string why;
  if (!CheckFontTables(face->bytes, offset, tables, why)) {
    Log::Error(TAG, "not a usable TrueType font: " + name + ": " + why);
    return nullptr;
  }
  if (!stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
    Log::Error(TAG, "not a usable TrueType font: " + name);
    return nullptr;
  }
  face->numGlyphs = tables.numGlyphs;
  const float unitsPerEm = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
  if (!(unitsPerEm > 0) || !std::isfinite(unitsPerEm)) {
    Log::Error(TAG, "font has no usable em size: " + name);
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  face->emScale = unitsPerEm;
  std::shared_ptr<Font> font(new Font());
  font->name_ = name;
  font->face_ = std::move(face);
  return font;
}

std::string Font::DefaultPath() {
  if (!DefaultPathSetting().empty()) return DefaultPathSetting();
  const char* env = std::getenv(PATH_VARIABLE);
  if (env && *env) return env;
  return DEJAVU_SANS_PATH;
}

void Font::SetDefaultPath(const std::string& path) { DefaultPathSetting() = path; }

std::shared_ptr<Font> Font::Default() {
  // One attempt per path: a missing file is reported once, not on every frame.
  static std::map<std::string, std::shared_ptr<Font>> loaded;
  auto load = [](const std::string& path) {
    auto it = loaded.find(path);
    if (it == loaded.end()) it = loaded.emplace(path, LoadFromFile(path)).first;
    return it->second;
  };
  const std::string path = DefaultPath();
  std::shared_ptr<Font> font = load(path);
  // A user's VEYRA_FONT that cannot be used must not leave the game without text.
  const bool fromEnvironment = DefaultPathSetting().empty() && path != DEJAVU_SANS_PATH;
  if (!font && fromEnvironment) {
    static std::map<std::string, bool> warned;
    if (!warned[path]) {
      warned[path] = true;
      Log::Warning(TAG, std::string(PATH_VARIABLE) + " names " + path + ", which is not a usable font; using " +
                            DEJAVU_SANS_PATH + " instead");
    }
    font = load(DEJAVU_SANS_PATH);
  }
  return font;
}

float Font::Scale(float size) const { return face_->emScale * size; }

float Font::Ascent(float size) const { return static_cast<float>(face_->ascent) * Scale(size); }

float Font::Descent(float size) const { return static_cast<float>(-face_->descent) * Scale(size); }

float Font::LineGap(float size) const { return static_cast<float>(face_->lineGap) * Scale(size); }

float Font::LineHeight(float size) const { return Ascent(size) + Descent(size) + LineGap(size); }

int Font::GlyphIndex(char32_t cp) const {
  const int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
  // A mapping may name glyphs past the font's count; their metrics would be read out of bounds.
  return index >= 0 && index < face_->numGlyphs ? index : 0;
}

bool Font::HasGlyph(char32_t cp) const { return GlyphIndex(cp) != 0; }

float Font::Advance(char32_t cp, float size) const {
  if (IsControl(cp)) return 0;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face_->info, GlyphIndex(cp), &advance, &bearing);
  return static_cast<float>(advance) * Scale(size);
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  if (IsControl(left) || IsControl(right)) return 0;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, GlyphIndex(left), GlyphIndex(right))) *
         Scale(size);
}

namespace {
// Walks a line: calls visit(codePoint, pen) for each printable code point with the pen where
// its glyph starts (kerning applied), and answers the pen's final position.
template <class Visit>
float WalkLine(const Font& font, std::string_view utf8, float size, Visit&& visit) {
  // With advances of 10 and a kerning of -1, "AV" is visited at 0 and 9 and ends at 19. A control
  // character resets previous, so no kerning reaches across it; 0 can mean "none" because code
  // point 0 is itself a control character and is never stored.
  float pen = 0;
  char32_t previous = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, i);
    if (IsControl(cp)) {
      previous = 0;
      continue;
    }
    if (previous) pen += font.Kerning(previous, cp, size);
    visit(cp, pen);
    pen += font.Advance(cp, size);
    previous = cp;
  }
  return pen;
}
}  // namespace

float Font::Width(std::string_view utf8, float size) const {
  return WalkLine(*this, utf8, size, [](char32_t, float) {});
}

GlyphAtlas& Font::Atlas(int pixelSize) {
  SizeCache& cache = sizes_[pixelSize];
  if (!cache.atlas) cache.atlas = std::make_unique<GlyphAtlas>();
  return *cache.atlas;
}

const AtlasGlyph& Font::Glyph(char32_t cp, int pixelSize) {
  pixelSize = std::max(1, pixelSize);
  GlyphAtlas& atlas = Atlas(pixelSize);
  SizeCache& cache = sizes_[pixelSize];
  const int index = IsControl(cp) ? -1 : GlyphIndex(cp);
  auto it = cache.glyphs.find(index);
  if (it != cache.glyphs.end()) return it->second;

  AtlasGlyph glyph;
  if (index >= 0) {
    const float scale = Scale(static_cast<float>(pixelSize));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // No real glyph is many ems across; a damaged bounding box must not ask for a huge bitmap.
    const int limit = 8 * pixelSize + 16;
    if (w > 0 && h > 0 && w <= limit && h <= limit) {
      std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
      stbtt_MakeGlyphBitmap(&face_->info, bitmap.data(), w, h, w, scale, scale, index);
      glyph.slot = atlas.Insert(w, h, bitmap.data(), w);
      glyph.left = x0;
      glyph.top = -y0;  // stb counts y down from the baseline
    }
  }
  return cache.glyphs.emplace(index, glyph).first->second;
}

void Font::Prepare(std::string_view utf8, int pixelSize) {
  size_t i = 0;
  while (i < utf8.size()) (void)Glyph(NextCodePoint(utf8, i), pixelSize);
}

int Font::PixelSize(float size, float pixelsPerUnit) {
  // Size 12 at 1.25 pixels per unit gives 15; a result that rounds to 0 becomes 1.
  return std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
}

std::vector<GlyphQuad> Font::LayoutLine(std::string_view utf8, float size, Vector2 origin, float pixelsPerUnit) {
  std::vector<GlyphQuad> quads;
  if (!(pixelsPerUnit > 0) || !(size > 0)) return quads;
  const int pixelSize = PixelSize(size, pixelsPerUnit);
  const float unit = 1.0f / pixelsPerUnit;
  // The baseline sits on a whole pixel so every glyph's bitmap lands texel on pixel.
  const float baseline = std::round(origin.y * pixelsPerUnit);
  // Rasterise first: a page that grows while the line is built would move earlier texture coordinates.
  Prepare(utf8, pixelSize);
  const GlyphAtlas& atlas = *sizes_[pixelSize].atlas;
  WalkLine(*this, utf8, size, [&](char32_t cp, float pen) {
    // Already cached by Prepare, so this call neither rasterises nor grows a page.
    const AtlasGlyph& glyph = Glyph(cp, pixelSize);
    if (!glyph.slot.HasPixels()) return;
    // Only the drawn position is rounded, not the pen, so rounding errors do not add up along the
    // line. At 1.5 pixels per unit, origin 10 and pen 3.1 give 19.65, rounded to 20; with left 1
    // the quad starts at pixel 21, which is 14 units.
    const float x = std::round((origin.x + pen) * pixelsPerUnit) + static_cast<float>(glyph.left);
    const float top = baseline + static_cast<float>(glyph.top);
    GlyphQuad q;
    q.codePoint = cp;
    // The rect starts at its bottom edge: with the baseline at pixel 100, top 12 and height 15, it
    // covers pixels 97 to 112, 3 of them below the baseline.
    q.rect = {x * unit, (top - static_cast<float>(glyph.slot.height)) * unit,
              static_cast<float>(glyph.slot.width) * unit, static_cast<float>(glyph.slot.height) * unit};
    q.uv = atlas.UV(glyph.slot);
    q.page = atlas.Pages()[glyph.slot.page];
    quads.push_back(std::move(q));
  });
  return quads;
}

}  // namespace engine
