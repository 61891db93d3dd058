/*
 * Turns font bytes into metrics, cached glyph bitmaps and lines of textured quads. Loading ends in
 * LoadFromMemory, which hands out a Font only with a filled Face, so the other methods use face_
 * without a null check. WalkLine alone moves the pen, for Width and LayoutLine alike, so measured
 * and laid-out text agree. LayoutLine fills the atlas through Prepare and Glyph, then builds its
 * quads from the entries cached in sizes_, which is changed without a lock.
 */
#include "platform/gfx/text/font.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include <stb/stb_truetype.h>

#include "platform/engine/core/log.h"
#include "platform/gfx/text/utf8.h"

namespace engine {
namespace {

constexpr const char* TAG = "text";

std::string& DefaultPathSetting() {
  static std::string path;
  return path;
}

// Big-endian, as TrueType stores numbers: 00 01 00 00 gives 65536. The caller must make sure that
// at + 3 is inside the bytes.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// stb_truetype trusts its input; check that the table directory and every table it names
// lie inside the bytes before handing them over.
bool TablesInside(const std::vector<uint8_t>& bytes, int offset) {
  const size_t base = static_cast<size_t>(offset);
  if (base + 12 > bytes.size()) return false;
  const size_t tables = (size_t{bytes[base + 4]} << 8) | bytes[base + 5];
  if (tables == 0 || base + 12 + tables * 16 > bytes.size()) return false;
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = base + 12 + t * 16;
    // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and pass the check
    // below.
    const uint64_t start = ReadU32(bytes, entry + 8), length = ReadU32(bytes, entry + 12);
    if (start + length > bytes.size()) return false;
  }
  return true;
}

bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F; }

}  // namespace

struct Font::Face {
  // info keeps a pointer into these bytes, so they must live as long as it does and must not be
  // resized or replaced after stbtt_InitFont.
  std::vector<uint8_t> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units; descent negative as stored
  float emScale = 0;                          // pixels per unit at size 1
};

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(TAG, "font file not found: " + path + " (no text will be drawn with it)");
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromMemory(std::move(bytes), path);
}

std::shared_ptr<Font> Font::LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name) {
  auto face = std::make_unique<Face>();
  face->bytes = std::move(bytes);
  // Input under 12 bytes is not probed and takes the same negative result that stb gives for data
  // that is no font.
  const int offset = face->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(face->bytes.data(), 0) : -1;
  if (offset < 0 || !TablesInside(face->bytes, offset) ||
      !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
    Log::Error(TAG, "not a usable TrueType font: " + name);
    return nullptr;
  }
  // Despite its name this is pixels per font unit at size 1: 1/2048 for an em of 2048 units. Scale
  // multiplies it by the size, so an ascent of 1900 units at size 16 comes to about 14.8.
  const float unitsPerEm = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
  if (!(unitsPerEm > 0)) {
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
  const std::string path = DefaultPath();
  auto it = loaded.find(path);
  // A null result is stored too, so a path that failed once stays without a font even if the file
  // appears later. Going back to an earlier path returns the same Font and its atlases.
  if (it == loaded.end()) it = loaded.emplace(path, LoadFromFile(path)).first;
  return it->second;
}

float Font::Scale(float size) const { return face_->emScale * size; }

float Font::Ascent(float size) const { return static_cast<float>(face_->ascent) * Scale(size); }

float Font::Descent(float size) const { return static_cast<float>(-face_->descent) * Scale(size); }

float Font::LineGap(float size) const { return static_cast<float>(face_->lineGap) * Scale(size); }

float Font::LineHeight(float size) const { return Ascent(size) + Descent(size) + LineGap(size); }

int Font::GlyphIndex(char32_t cp) const { return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp)); }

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
  // Clamped before both lookups, so that the atlas and the glyph cache come from the same entry of
  // sizes_.
  pixelSize = std::max(1, pixelSize);
  GlyphAtlas& atlas = Atlas(pixelSize);
  SizeCache& cache = sizes_[pixelSize];
  // Control characters share key -1, an empty glyph with no advance. Code points the font lacks
  // share index 0, so the missing-glyph box is rasterised once per size.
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
    // A space has an empty box: it keeps its advance, and its slot stays at page -1.
    if (w > 0 && h > 0) {
      std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
      stbtt_MakeGlyphBitmap(&face_->info, bitmap.data(), w, h, w, scale, scale, index);
      glyph.slot = atlas.Insert(w, h, bitmap.data(), w);
      glyph.left = x0;
      glyph.top = -y0;  // stb counts y down from the baseline
    }
  }
  // References into an unordered_map survive later insertions, so the returned glyph stays valid
  // while more are added.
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
