#include "platform/gfx/text/font_tables.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// A table's bytes: every read is checked against its end.
struct Span {
  const uint8_t* data = nullptr;
  size_t size = 0;
  [[nodiscard]] bool Has(size_t at, size_t count) const { return at <= size && count <= size - at; }
  [[nodiscard]] uint16_t U16(size_t at) const { return static_cast<uint16_t>(data[at] << 8 | data[at + 1]); }
  [[nodiscard]] int16_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  [[nodiscard]] uint32_t U32(size_t at) const {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 | data[at + 3];
  }
  [[nodiscard]] Span Sub(size_t at) const { return at <= size ? Span{data + at, size - at} : Span{}; }
};

struct Checker {
  Span file;
  size_t base = 0;
  std::string why;
  Span head, maxp, hhea, hmtx, cmap, loca, glyf, kern, gpos;
  bool hasHead = false, hasMaxp = false, hasHhea = false, hasHmtx = false, hasCmap = false, hasLoca = false,
       hasGlyf = false, hasKern = false, hasGpos = false, hasCff = false;
  int numGlyphs = 0;
  int locFormat = 0;
  std::vector<uint32_t> glyphStart;  // numGlyphs + 1 offsets into glyf
  std::vector<uint8_t> glyphState;   // 0 unchecked, 1 being checked, 2 good

  bool Fail(std::string text) {
    why = std::move(text);
    return false;
  }

  bool Directory() {
    if (!file.Has(base, 12)) return Fail("the file ends inside the table directory");
    const size_t tables = file.U16(base + 4);
    if (tables == 0) return Fail("the table directory is empty");
    if (!file.Has(base + 12, tables * 16)) return Fail("the file ends inside the table directory");
    for (size_t t = 0; t < tables; ++t) {
      const size_t entry = base + 12 + t * 16;
      const uint32_t start = file.U32(entry + 8), length = file.U32(entry + 12);
      char tag[5] = {};
      std::memcpy(tag, file.data + entry, 4);
      if (!file.Has(start, length)) return Fail(std::string("table '") + tag + "' lies outside the file");
      const Span span{file.data + start, length};
      // stb_truetype takes the first entry of each tag, so do the same.
      auto take = [&](const char* name, Span& where, bool& has) {
        if (!has && std::memcmp(tag, name, 4) == 0) {
          where = span;
          has = true;
        }
      };
      take("head", head, hasHead);
      take("maxp", maxp, hasMaxp);
      take("hhea", hhea, hasHhea);
      take("hmtx", hmtx, hasHmtx);
      take("cmap", cmap, hasCmap);
      take("loca", loca, hasLoca);
      take("glyf", glyf, hasGlyf);
      take("kern", kern, hasKern);
      take("GPOS", gpos, hasGpos);
      if (std::memcmp(tag, "CFF ", 4) == 0) hasCff = true;
    }
    if (!hasGlyf || !hasLoca)
      return Fail(hasCff ? "CFF (PostScript) outlines are not supported, only TrueType outlines"
                         : "no glyf/loca tables");
    if (!hasHead || !hasMaxp || !hasHhea || !hasHmtx || !hasCmap)
      return Fail("a required table is missing (head, maxp, hhea, hmtx and cmap are needed)");
    return true;
  }

  bool Metrics() {
    if (!head.Has(0, 54)) return Fail("the head table is too short");
    const int unitsPerEm = head.U16(18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return Fail("head: units per em " + std::to_string(unitsPerEm));
    locFormat = head.S16(50);
    if (locFormat != 0 && locFormat != 1) return Fail("head: unknown glyph index format");
    if (!maxp.Has(0, 6)) return Fail("the maxp table is too short");
    numGlyphs = maxp.U16(4);
    if (numGlyphs == 0) return Fail("maxp: the font has no glyphs");
    if (!hhea.Has(0, 36)) return Fail("the hhea table is too short");
    const size_t longMetrics = hhea.U16(34);
    if (longMetrics == 0) return Fail("hhea: no horizontal metrics");
    // Glyphs past the long metrics share the last advance and have a 2-byte bearing each.
    size_t need = longMetrics * 4;
    if (longMetrics < static_cast<size_t>(numGlyphs)) need += (static_cast<size_t>(numGlyphs) - longMetrics) * 2;
    if (!hmtx.Has(0, need)) return Fail("hmtx is shorter than hhea and maxp say");
    return true;
  }

  bool Cmap() {
    if (!cmap.Has(0, 4)) return Fail("the cmap table is too short");
    const size_t records = cmap.U16(2);
    if (!cmap.Has(4, records * 8)) return Fail("cmap: the encoding records run past the table");
    // The subtable stb_truetype uses: the last Unicode one in the list.
    size_t chosen = 0;
    bool found = false;
    for (size_t i = 0; i < records; ++i) {
      const size_t rec = 4 + 8 * i;
      const uint16_t platform = cmap.U16(rec), encoding = cmap.U16(rec + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
        chosen = cmap.U32(rec + 4);
        found = true;
      }
    }
    if (!found) return Fail("cmap: no Unicode mapping");
    if (chosen == 0) return Fail("cmap: the Unicode mapping has no offset");
    const Span sub = cmap.Sub(chosen);
    if (!sub.Has(0, 4)) return Fail("cmap: the Unicode mapping lies outside the table");
    const uint16_t format = sub.U16(0);
    switch (format) {
      case 0: return sub.Has(0, std::max<size_t>(6, sub.U16(2))) || Fail("cmap format 0 runs past the table");
      case 6: return (sub.Has(0, 10) && sub.Has(10, size_t{sub.U16(8)} * 2)) || Fail("cmap format 6 runs past the table");
      case 4: return Format4(sub);
      case 12:
      case 13: return (sub.Has(0, 16) && sub.Has(16, size_t{sub.U32(12)} * 12)) || Fail("cmap format 12 runs past the table");
      default: return Fail("cmap: mapping format " + std::to_string(format) + " is not supported");
    }
  }

  bool Format4(const Span& sub) {
    if (!sub.Has(0, 14)) return Fail("cmap format 4 is too short");
    const size_t segX2 = sub.U16(6);
    if (segX2 == 0 || segX2 % 2 != 0) return Fail("cmap format 4: bad segment count");
    const size_t segs = segX2 / 2;
    // The lookup trusts the binary-search fields: they must be exactly what the count gives.
    size_t power = 1, log = 0;
    while (power * 2 <= segs) {
      power *= 2;
      ++log;
    }
    if (sub.U16(8) != power * 2 || sub.U16(10) != log || sub.U16(12) != segX2 - power * 2)
      return Fail("cmap format 4: inconsistent search fields");
    // endCode[segs], pad, startCode[segs], idDelta[segs], idRangeOffset[segs]
    const size_t ends = 14, starts = 16 + segX2, ranges = 16 + 3 * segX2;
    if (!sub.Has(0, 16 + 4 * segX2)) return Fail("cmap format 4: the segments run past the table");
    for (size_t i = 0; i < segs; ++i) {
      const uint16_t end = sub.U16(ends + 2 * i), start = sub.U16(starts + 2 * i), range = sub.U16(ranges + 2 * i);
      if (i > 0 && end <= sub.U16(ends + 2 * (i - 1))) return Fail("cmap format 4: segments out of order");
      if (range == 0 || start > end) continue;
      // Glyph ids for this segment are read at &idRangeOffset[i] + range + 2 * (c - start).
      const size_t last = ranges + 2 * i + range + 2 * (size_t{end} - start);
      if (!sub.Has(last, 2)) return Fail("cmap format 4: a segment's glyph ids lie outside the table");
    }
    if (sub.U16(ends + 2 * (segs - 1)) != 0xFFFF) return Fail("cmap format 4: the last segment must end at 0xFFFF");
    return true;
  }

  bool Loca() {
    const size_t entry = locFormat == 0 ? 2 : 4;
    if (!loca.Has(0, (static_cast<size_t>(numGlyphs) + 1) * entry)) return Fail("loca is shorter than maxp says");
    glyphStart.resize(static_cast<size_t>(numGlyphs) + 1);
    for (size_t g = 0; g <= static_cast<size_t>(numGlyphs); ++g) {
      const uint32_t at = locFormat == 0 ? uint32_t{loca.U16(g * 2)} * 2 : loca.U32(g * 4);
      if (at > glyf.size) return Fail("loca: glyph " + std::to_string(g) + " starts past the glyf table");
      if (g > 0 && at < glyphStart[g - 1]) return Fail("loca: glyph " + std::to_string(g) + " starts before the one before it");
      glyphStart[g] = at;
    }
    return true;
  }

  bool Glyph(int g, int depth) {
    const std::string name = "glyph " + std::to_string(g);
    if (g < 0 || g >= numGlyphs) return Fail("a composite glyph names glyph " + std::to_string(g) + ", which does not exist");
    if (glyphState[static_cast<size_t>(g)] == 2) return true;
    if (glyphState[static_cast<size_t>(g)] == 1) return Fail(name + " is made of itself");
    if (depth > 16) return Fail(name + ": composite glyphs nested too deep");
    const size_t start = glyphStart[static_cast<size_t>(g)], end = glyphStart[static_cast<size_t>(g) + 1];
    if (start == end) {  // an empty glyph (a space)
      glyphState[static_cast<size_t>(g)] = 2;
      return true;
    }
    const Span s{glyf.data + start, end - start};
    if (!s.Has(0, 10)) return Fail(name + ": the outline header runs past its end");
    const int contours = s.S16(0);
    const int xMin = s.S16(2), yMin = s.S16(4), xMax = s.S16(6), yMax = s.S16(8);
    if (xMin > xMax || yMin > yMax) return Fail(name + ": its bounding box is inside out");
    glyphState[static_cast<size_t>(g)] = 1;
    // Points outside the box are drawn clipped to it; the box sizes the bitmap (see Font::Glyph).
    const bool ok = contours >= 0 ? Simple(s, contours, name) : Composite(s, name, depth);
    if (!ok) return false;
    glyphState[static_cast<size_t>(g)] = 2;
    return true;
  }

  bool Simple(const Span& s, int contours, const std::string& name) {
    if (contours == 0) return true;
    const size_t c = static_cast<size_t>(contours);
    if (!s.Has(10, c * 2 + 2)) return Fail(name + ": the contour list runs past its end");
    int previous = -1;
    for (size_t i = 0; i < c; ++i) {
      const int last = s.U16(10 + 2 * i);
      if (last <= previous) return Fail(name + ": contour ends out of order");
      previous = last;
    }
    const size_t points = static_cast<size_t>(previous) + 1;
    const size_t instructions = s.U16(10 + 2 * c);
    size_t at = 10 + 2 * c + 2 + instructions;
    if (!s.Has(at, 0)) return Fail(name + ": the instructions run past its end");
    std::vector<uint8_t> flags;
    flags.reserve(points);
    while (flags.size() < points) {
      if (!s.Has(at, 1)) return Fail(name + ": the point flags run past its end");
      const uint8_t f = s.data[at++];
      size_t repeat = 1;
      if (f & 8) {
        if (!s.Has(at, 1)) return Fail(name + ": the point flags run past its end");
        repeat += s.data[at++];
      }
      // A repeat past the last point is cut there, as the rasteriser reads it.
      flags.insert(flags.end(), std::min(repeat, points - flags.size()), f);
    }
    // The rasteriser looks one point ahead when a contour starts off the curve: a last
    // contour of one off-curve point would make it read past the outline's points.
    const int lastStart = contours > 1 ? s.U16(10 + 2 * (c - 2)) + 1 : 0;
    if (lastStart == previous && !(flags.back() & 1))
      return Fail(name + ": its last contour is a single off-curve point");
    // x then y: short (1 byte, sign in the "same" bit), same as before, or a 2-byte delta.
    for (int axis = 0; axis < 2; ++axis) {
      const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
      for (uint8_t f : flags) {
        if (f & shortBit) {
          if (!s.Has(at, 1)) return Fail(name + ": the point coordinates run past its end");
          at += 1;
        } else if (!(f & sameBit)) {
          if (!s.Has(at, 2)) return Fail(name + ": the point coordinates run past its end");
          at += 2;
        }
      }
    }
    return true;
  }

  bool Composite(const Span& s, const std::string& name, int depth) {
    size_t at = 10;
    for (int part = 0;; ++part) {
      if (part > 256) return Fail(name + ": too many parts");
      if (!s.Has(at, 4)) return Fail(name + ": a part runs past its end");
      const uint16_t flags = s.U16(at);
      const int child = s.U16(at + 2);
      at += 4;
      if (!(flags & 2)) return Fail(name + ": parts placed by matching points are not supported");
      at += (flags & 1) ? 4 : 2;
      if (flags & 8) {
        at += 2;
      } else if (flags & 64) {
        at += 4;
      } else if (flags & 128) {
        at += 8;
      }
      if (!s.Has(at, 0)) return Fail(name + ": a part runs past its end");
      if (!Glyph(child, depth + 1)) return false;
      if (!(flags & 32)) break;
    }
    return true;
  }

  bool Kern() {
    if (!hasKern) return true;
    // Only the first subtable is used, and only when it is horizontal format 0.
    if (!kern.Has(0, 4)) return Fail("the kern table is too short");
    if (kern.U16(2) < 1) return true;
    if (!kern.Has(0, 12)) return Fail("the kern table is too short");
    if (kern.U16(8) != 1) return true;
    if (!kern.Has(18, size_t{kern.U16(10)} * 6)) return Fail("kern: the pairs run past the table");
    return true;
  }

  // The largest index a coverage table gives, or -1 when it gives none; false when damaged.
  bool Coverage(const Span& c, long& maxIndex) {
    maxIndex = -1;
    if (!c.Has(0, 4)) return Fail("GPOS: a coverage table runs past the table");
    const size_t count = c.U16(2);
    switch (c.U16(0)) {
      case 1:
        if (!c.Has(4, count * 2)) return Fail("GPOS: a coverage table runs past the table");
        maxIndex = static_cast<long>(count) - 1;
        return true;
      case 2:
        if (!c.Has(4, count * 6)) return Fail("GPOS: a coverage table runs past the table");
        for (size_t i = 0; i < count; ++i) {
          const long first = c.U16(4 + 6 * i), last = c.U16(6 + 6 * i), index = c.U16(8 + 6 * i);
          if (last >= first) maxIndex = std::max(maxIndex, index + last - first);
        }
        return true;
      default: return true;  // ignored by the kerning lookup
    }
  }

  bool ClassDef(const Span& c) {
    if (!c.Has(0, 2)) return Fail("GPOS: a class table runs past the table");
    switch (c.U16(0)) {
      case 1: return (c.Has(0, 6) && c.Has(6, size_t{c.U16(4)} * 2)) || Fail("GPOS: a class table runs past the table");
      case 2: return (c.Has(0, 4) && c.Has(4, size_t{c.U16(2)} * 6)) || Fail("GPOS: a class table runs past the table");
      default: return true;
    }
  }

  bool PairSubtable(const Span& t) {
    if (!t.Has(0, 4)) return Fail("GPOS: a pair subtable runs past the table");
    long maxCoverage = -1;
    if (!Coverage(t.Sub(t.U16(2)), maxCoverage)) return false;
    if (maxCoverage < 0) return true;
    const uint16_t format = t.U16(0);
    if (format != 1 && format != 2) return true;
    if (!t.Has(0, 8)) return Fail("GPOS: a pair subtable runs past the table");
    if (t.U16(4) != 4 || t.U16(6) != 0) return true;  // value formats the kerning lookup skips
    if (format == 1) {
      if (!t.Has(0, 10)) return Fail("GPOS: a pair subtable runs past the table");
      // Pair set offsets are read for every coverage index before the count is checked.
      const size_t sets = std::max<size_t>(t.U16(8), static_cast<size_t>(maxCoverage) + 1);
      if (!t.Has(10, sets * 2)) return Fail("GPOS: the pair sets run past the table");
      for (size_t i = 0; i < sets; ++i) {
        const Span set = t.Sub(t.U16(10 + 2 * i));
        if (!set.Has(0, 2)) return Fail("GPOS: a pair set lies outside the table");
        if (i < t.U16(8) && !set.Has(2, size_t{set.U16(0)} * 4)) return Fail("GPOS: a pair set runs past the table");
      }
      return true;
    }
    if (!t.Has(0, 16)) return Fail("GPOS: a class pair subtable runs past the table");
    if (!ClassDef(t.Sub(t.U16(8))) || !ClassDef(t.Sub(t.U16(10)))) return false;
    const size_t records = size_t{t.U16(12)} * t.U16(14);
    if (!t.Has(16, records * 2)) return Fail("GPOS: the class pairs run past the table");
    return true;
  }

  bool Gpos() {
    if (!hasGpos) return true;
    if (!gpos.Has(0, 4)) return Fail("the GPOS table is too short");
    if (gpos.U16(0) != 1 || gpos.U16(2) != 0) return true;  // versions the kerning lookup skips
    if (!gpos.Has(0, 10)) return Fail("the GPOS table is too short");
    const Span list = gpos.Sub(gpos.U16(8));
    if (!list.Has(0, 2) || !list.Has(2, size_t{list.U16(0)} * 2)) return Fail("GPOS: the lookup list runs past the table");
    for (size_t i = 0; i < list.U16(0); ++i) {
      const Span lookup = list.Sub(list.U16(2 + 2 * i));
      if (!lookup.Has(0, 6)) return Fail("GPOS: a lookup runs past the table");
      if (lookup.U16(0) != 2) continue;
      const size_t subtables = lookup.U16(4);
      if (!lookup.Has(6, subtables * 2)) return Fail("GPOS: a lookup runs past the table");
      for (size_t k = 0; k < subtables; ++k)
        if (!PairSubtable(lookup.Sub(lookup.U16(6 + 2 * k)))) return false;
    }
    return true;
  }

  bool Run() {
    if (!Directory() || !Metrics() || !Cmap() || !Loca()) return false;
    glyphState.assign(static_cast<size_t>(numGlyphs), 0);
    for (int g = 0; g < numGlyphs; ++g)
      if (!Glyph(g, 0)) return false;
    return Kern() && Gpos();
  }
};

}  // namespace

bool CheckFontTables(const std::vector<uint8_t>& bytes, int offset, FontTableInfo& info, std::string& why) {
  if (offset < 0) {
    why = "not a TrueType font or collection";
    return false;
  }
  Checker c;
  c.file = Span{bytes.data(), bytes.size()};
  c.base = static_cast<size_t>(offset);
  if (!c.Run()) {
    why = c.why;
    return false;
  }
  info.numGlyphs = c.numGlyphs;
  return true;
}

}  // namespace engine
