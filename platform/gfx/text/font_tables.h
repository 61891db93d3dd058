// Checks a TrueType font's tables before the rasteriser sees them. stb_truetype trusts
// every offset, count and flag in the file: a damaged table makes it read outside the
// bytes, recurse for ever or stop on an assertion. CheckFontTables walks every part the
// text code can reach — table directory, head, maxp, hhea, hmtx, cmap (the subtable in
// use), loca, every glyph outline in glyf (simple and composite), kern and GPOS pair
// kerning — and refuses the font, saying where, when anything lies outside its table or
// is inconsistent. Fonts with CFF outlines (most .otf files) are refused: only
// TrueType outlines are checked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// What the text code needs to know about a font that passed the check.
struct FontTableInfo {
  int numGlyphs = 0;
};

/// True when the font starting at `offset` in `bytes` is safe to hand to stb_truetype;
/// otherwise false with `why` ("glyph 36's outline runs past its end").
[[nodiscard]] bool CheckFontTables(const std::vector<uint8_t>& bytes, int offset, FontTableInfo& info,
                                   std::string& why);

}  // namespace engine
