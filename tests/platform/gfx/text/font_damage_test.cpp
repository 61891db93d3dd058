// Damaged copies of the shipped font: each is cut short or has a table overwritten in a
// fixed way (flipped bytes, huge counts, glyphs that name themselves, unknown formats). Every
// copy must either load and draw text without a crash, or be refused with an error line;
// each copy runs in a bounded child so an assertion or a crash inside the rasteriser fails
// the copy it came from instead of the whole suite.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/gfx/text/font.h"
#include "tests/support/bounded_child.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

struct Table {
  size_t offset = 0, length = 0;
};

uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
uint32_t U32(const Bytes& b, size_t at) { return uint32_t{U16(b, at)} << 16 | U16(b, at + 2); }
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

std::map<std::string, Table> Tables(const Bytes& font) {
  std::map<std::string, Table> tables;
  const size_t count = U16(font, 4);
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 12 + 16 * i;
    tables[std::string(reinterpret_cast<const char*>(font.data() + entry), 4)] = {U32(font, entry + 8),
                                                                                 U32(font, entry + 12)};
  }
  return tables;
}

// A damaged copy, kept as its changes to the font (hundreds of whole copies would take
// hundreds of megabytes).
struct Copy {
  std::string what;
  size_t size = 0;                                   // bytes kept from the start
  std::vector<std::pair<size_t, uint8_t>> changes;   // bytes overwritten
  bool mustRefuse = false;  // damage the rasteriser cannot survive: the check must catch it

  [[nodiscard]] Bytes Make(const Bytes& font) const {
    Bytes b(font.begin(), font.begin() + static_cast<long>(size));
    for (const auto& [at, value] : changes) b[at] = value;
    return b;
  }
};

Copy Difference(std::string what, const Bytes& font, const Bytes& damaged, bool mustRefuse) {
  Copy c{std::move(what), damaged.size(), {}, mustRefuse};
  for (size_t i = 0; i < damaged.size(); ++i)
    if (damaged[i] != font[i]) c.changes.emplace_back(i, damaged[i]);
  return c;
}

// Offset in glyf of glyph `g` (loca in the format head says).
size_t GlyphOffset(const Bytes& font, const std::map<std::string, Table>& t, size_t g) {
  const bool longLoca = U16(font, t.at("head").offset + 50) == 1;
  const size_t loca = t.at("loca").offset;
  return t.at("glyf").offset + (longLoca ? U32(font, loca + 4 * g) : size_t{U16(font, loca + 2 * g)} * 2);
}

std::vector<Copy> DamagedCopies(const Bytes& font) {
  const auto t = Tables(font);
  std::vector<Copy> copies;
  // Damage anywhere may leave a usable font (a changed advance, an unused subtable); the
  // marked kinds never may.
  auto addCopy = [&](std::string what, bool mustRefuse, auto&& damage) {
    Bytes b = font;
    damage(b);
    copies.push_back(Difference(std::move(what), font, b, mustRefuse));
  };
  auto add = [&](std::string what, auto&& damage) { addCopy(std::move(what), false, damage); };
  auto refuse = [&](std::string what, auto&& damage) { addCopy(std::move(what), true, damage); };
  // Cut short at many places.
  for (size_t cut : {size_t{20}, size_t{100}, font.size() / 10, font.size() / 3, font.size() / 2, font.size() - 5000,
                     font.size() - 1}) {
    copies.push_back(Copy{"cut at " + std::to_string(cut), cut, {}, true});
  }
  // Bytes flipped and overwritten across each table the text code uses.
  for (const char* name : {"loca", "glyf", "cmap", "hhea", "hmtx", "head", "maxp", "kern", "GPOS"}) {
    if (!t.count(name)) continue;
    const Table table = t.at(name);
    for (int k = 0; k < 8; ++k) {
      const size_t at = table.offset + table.length * static_cast<size_t>(k) / 8;
      add(std::string(name) + " flipped at " + std::to_string(k) + "/8", [&](Bytes& b) {
        for (size_t i = at; i < std::min(at + 4, table.offset + table.length); ++i) b[i] ^= 0xFF;
      });
      add(std::string(name) + " 0xFFFF at " + std::to_string(k) + "/8", [&](Bytes& b) {
        if (at + 2 <= table.offset + table.length) Put16(b, at, 0xFFFF);
      });
    }
    add(std::string(name) + " header zeroed", [&](Bytes& b) {
      std::memset(b.data() + table.offset, 0, std::min<size_t>(table.length, 16));
    });
    add(std::string(name) + " header all 0xFF", [&](Bytes& b) {
      std::memset(b.data() + table.offset, 0xFF, std::min<size_t>(table.length, 16));
    });
  }
  const size_t head = t.at("head").offset, hhea = t.at("hhea").offset, maxp = t.at("maxp").offset,
               cmap = t.at("cmap").offset;
  refuse("huge glyph count", [&](Bytes& b) { Put16(b, maxp + 4, 0xFFFF); });
  refuse("no glyphs", [&](Bytes& b) { Put16(b, maxp + 4, 0); });
  refuse("huge horizontal metrics count", [&](Bytes& b) { Put16(b, hhea + 34, 0xFFFF); });
  refuse("no horizontal metrics", [&](Bytes& b) { Put16(b, hhea + 34, 0); });
  refuse("units per em 0", [&](Bytes& b) { Put16(b, head + 18, 0); });
  refuse("unknown glyph index format", [&](Bytes& b) { Put16(b, head + 50, 7); });
  refuse("short glyph index format", [&](Bytes& b) { Put16(b, head + 50, 1 - U16(b, head + 50)); });
  refuse("huge table count", [&](Bytes& b) { Put16(b, 4, 0xFFFF); });
  refuse("huge cmap record count", [&](Bytes& b) { Put16(b, cmap + 2, 0xFFFF); });
  refuse("table past the end", [&](Bytes& b) {
    b[12 + 12] = 0x7F;  // first table's length
  });
  // The cmap subtable in use (the last Unicode one, as the rasteriser picks): unknown
  // formats and broken fields. DejaVu Sans has format 12 (full Unicode) and format 4 (the
  // basic plane); renaming the format 12 records to another platform puts format 4 in use.
  auto inUse = [&](const Bytes& b) {
    size_t used = 0;
    for (size_t r = 0; r < U16(b, cmap + 2); ++r) {
      const size_t rec = cmap + 4 + 8 * r;
      const uint16_t platform = U16(b, rec), encoding = U16(b, rec + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) used = cmap + U32(b, rec + 4);
    }
    return used;
  };
  auto onlyFormat4 = [&](Bytes& b) {
    for (size_t r = 0; r < U16(b, cmap + 2); ++r) {
      const size_t rec = cmap + 4 + 8 * r;
      if (U16(b, cmap + U32(b, rec + 4)) != 4) Put16(b, rec, 7);  // a platform nobody reads
    }
  };
  const size_t full = inUse(font);
  EXPECT_EQ(U16(font, full), 12) << "the shipped font maps Unicode with format 12";
  Bytes basic = font;
  onlyFormat4(basic);
  const size_t used4 = inUse(basic);
  EXPECT_EQ(U16(basic, used4), 4);
  add("cmap: only the basic plane", onlyFormat4);
  refuse("cmap in use: format 2", [&](Bytes& b) { Put16(b, full, 2); });
  refuse("cmap in use: format 99", [&](Bytes& b) { Put16(b, full, 99); });
  refuse("cmap in use: huge group count", [&](Bytes& b) { Put16(b, full + 12, 0x7FFF); });
  refuse("cmap in use: offset past the table", [&](Bytes& b) {
    for (size_t r = 0; r < U16(b, cmap + 2); ++r) Put16(b, cmap + 4 + 8 * r + 4, 0x7FFF);
  });
  add("unused cmap subtable: format 99", [&](Bytes& b) { Put16(b, used4, 99); });
  const size_t segX2 = U16(basic, used4 + 6);
  refuse("cmap format 4 in use: format 2", [&](Bytes& b) { onlyFormat4(b), Put16(b, used4, 2); });
  refuse("cmap format 4 in use: huge segment count", [&](Bytes& b) { onlyFormat4(b), Put16(b, used4 + 6, 0xFFFE); });
  refuse("cmap format 4 in use: huge range shift", [&](Bytes& b) { onlyFormat4(b), Put16(b, used4 + 12, 0xFFFE); });
  refuse("cmap format 4 in use: huge search range", [&](Bytes& b) { onlyFormat4(b), Put16(b, used4 + 8, 0xFFFE); });
  refuse("cmap format 4 in use: glyph id offsets past the table", [&](Bytes& b) {
    onlyFormat4(b);
    for (size_t i = 0; i + 2 < segX2; i += 2) Put16(b, used4 + 16 + 3 * segX2 + i, 0xFFFE);
  });
  for (int i = 0; i < 8; ++i) {
    const size_t at = used4 + 14 + static_cast<size_t>(i) * 4 * segX2 / 8;
    add("cmap format 4 in use: flipped at " + std::to_string(i) + "/8", [&](Bytes& b) {
      onlyFormat4(b);
      b[at] ^= 0xFF;
      b[at + 1] ^= 0xFF;
    });
  }
  // Glyph outlines: the glyph of 'A' (found through the font's own mapping) and a composite one.
  const size_t numGlyphs = U16(font, maxp + 4);
  size_t composite = 0, simple = 0;
  for (size_t g = 1; g < numGlyphs && (!composite || !simple); ++g) {
    const size_t at = GlyphOffset(font, t, g);
    if (GlyphOffset(font, t, g + 1) == at) continue;
    const auto contours = static_cast<int16_t>(U16(font, at));
    if (contours < 0 && !composite) composite = g;
    if (contours > 1 && !simple) simple = g;
  }
  EXPECT_TRUE(composite && simple) << "the shipped font has simple and composite glyphs";
  const size_t s = GlyphOffset(font, t, simple), c = GlyphOffset(font, t, composite);
  refuse("simple glyph: huge contour count", [&](Bytes& b) { Put16(b, s, 0x7FFF); });
  refuse("simple glyph: contour ends out of order", [&](Bytes& b) { Put16(b, s + 10, 0xFFFF); });
  refuse("simple glyph: huge last point", [&](Bytes& b) { Put16(b, s + 10 + 2 * (U16(font, s) - 1), 0xFFFF); });
  refuse("simple glyph: huge instruction length", [&](Bytes& b) { Put16(b, s + 10 + 2 * U16(font, s), 0xFFFF); });
  refuse("simple glyph: inside-out box", [&](Bytes& b) { Put16(b, s + 2, 0x7FFF); });
  add("simple glyph: huge box", [&](Bytes& b) {
    Put16(b, s + 2, 0x8000);
    Put16(b, s + 4, 0x8000);
    Put16(b, s + 6, 0x7FFF);
    Put16(b, s + 8, 0x7FFF);
  });
  add("simple glyph: flags all repeat", [&](Bytes& b) {
    const size_t flags = s + 10 + 2 * U16(font, s) + 2 + U16(font, s + 10 + 2 * U16(font, s));
    for (size_t i = 0; i < 16; ++i) b[flags + i] = 0xFF;
  });
  refuse("simple glyph: last contour one off-curve point", [&](Bytes& b) {
    // Make the last contour end one point after the one before it, and that point off the curve.
    const size_t contours = U16(font, s);
    const size_t ends = s + 10;
    const uint16_t before = U16(font, ends + 2 * (contours - 2));
    Put16(b, ends + 2 * (contours - 1), static_cast<uint16_t>(before + 1));
    const size_t flags = ends + 2 * contours + 2 + U16(font, ends + 2 * contours);
    for (size_t i = 0; i <= before + 1u; ++i) b[flags + i] = 0x36;  // off curve, 1-byte positive x and y
  });
  refuse("composite glyph names itself", [&](Bytes& b) { Put16(b, c + 12, static_cast<uint16_t>(composite)); });
  refuse("composite glyph names a glyph past the end", [&](Bytes& b) { Put16(b, c + 12, 0xFFFF); });
  refuse("composite glyph placed by matching points", [&](Bytes& b) { Put16(b, c + 10, U16(font, c + 10) & ~2u); });
  add("composite glyph never ends", [&](Bytes& b) { Put16(b, c + 10, U16(font, c + 10) | 32u); });
  add("composite glyph: parts moved far away", [&](Bytes& b) {
    const uint16_t flags = U16(font, c + 10);
    if (flags & 1) {  // word offsets
      Put16(b, c + 14, 0x7FFF);
      Put16(b, c + 16, 0x8001);
    } else {
      b[c + 14] = 0x7F;
      b[c + 15] = 0x81;
    }
  });
  add("composite glyph: part scaled by almost 2", [&](Bytes& b) {
    // Only when the part already carries a scale can it be changed in place.
    const uint16_t flags = U16(font, c + 10);
    if (flags & 8) Put16(b, c + 14 + ((flags & 1) ? 4 : 2), 0x7FFF);
  });
  add("glyph offsets reversed", [&](Bytes& b) {
    const size_t loca = t.at("loca").offset;
    std::swap(b[loca + 10], b[loca + 20]);
    std::swap(b[loca + 11], b[loca + 21]);
  });
  // Pseudo-random damage with a fixed seed: a few bytes anywhere in a table.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 60; ++i) {
    static const char* names[] = {"loca", "glyf", "cmap", "hmtx", "hhea", "GPOS", "kern", "head"};
    const char* name = names[next() % 8];
    if (!t.count(name)) continue;
    const Table table = t.at(name);
    add(std::string("random bytes in ") + name + " #" + std::to_string(i), [&](Bytes& b) {
      for (int k = 0; k < 6; ++k) b[table.offset + next() % table.length] = static_cast<uint8_t>(next() >> 24);
    });
  }
  return copies;
}

// Loads the copy and draws text with it at several sizes: true when it drew or was refused
// with the error line.
bool LoadsAndDrawsOrIsRefused(const Bytes& bytes, const std::string& what, bool& loaded) {
  Log::BeginCapture();
  std::shared_ptr<Font> font = Font::LoadFromMemory(bytes, what);
  loaded = font != nullptr;
  if (!font) return Log::CapturedContains("not a usable TrueType font: " + what, LogLevel::Error);
  std::string text;
  for (char32_t cp = 0x20; cp < 0x7F; ++cp) text += static_cast<char>(cp);
  text += "\xC3\xA9\xC3\xBC\xE2\x82\xAC\xE2\x80\x94";  // é ü € —
  for (float size : {8.0f, 24.0f, 96.0f}) {
    (void)font->Width(text, size);
    (void)font->Kerning('A', 'V', size);
    (void)font->LayoutLine(text, size, {0, 0});
  }
  return true;
}

TEST(FontDamageTest, EveryDamagedCopyDrawsOrIsRefused) {
  std::ifstream in(Font::DEJAVU_SANS_PATH, std::ios::binary);
  const Bytes font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(font.size(), 100000u) << "fonts-dejavu-core must be installed";
  bool loaded = false;
  ASSERT_TRUE(LoadsAndDrawsOrIsRefused(font, "shipped", loaded));
  ASSERT_TRUE(loaded) << "the undamaged font passes the check";

  const std::vector<Copy> copies = DamagedCopies(font);
  ASSERT_GT(copies.size(), 150u);
  int crashed = 0;
  for (const Copy& copy : copies) {
    const testing::ChildEnd end = testing::RunBoundedChild([&] {
      bool drew = false;
      return LoadsAndDrawsOrIsRefused(copy.Make(font), copy.what, drew);
    }, 60);
    if (end != testing::ChildEnd::Passed) ++crashed;
    EXPECT_EQ(end, testing::ChildEnd::Passed) << copy.what << ": " << testing::ChildEndName(end);
  }
  // Most of the fixed damage must be caught by the check, not merely survived.
  int refused = 0;
  for (const Copy& copy : copies) {
    Log::BeginCapture();
    if (!Font::LoadFromMemory(copy.Make(font), copy.what))
      ++refused;
    else
      EXPECT_FALSE(copy.mustRefuse) << copy.what << " was not refused";
    Log::EndCapture();
  }
  EXPECT_EQ(crashed, 0);
  std::printf("%d of %zu damaged copies refused, the rest drew text\n", refused, copies.size());
}

TEST(FontDamageTest, EveryInstalledDejaVuFontPassesTheCheck) {
  // The check must not refuse good fonts: every face fonts-dejavu-core and friends install.
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/truetype/dejavu")) {
    if (entry.path().extension() != ".ttf") continue;
    Log::BeginCapture();
    std::shared_ptr<Font> font = Font::LoadFromFile(entry.path().string());
    EXPECT_NE(font, nullptr) << entry.path() << ": " << (Log::Captured().empty() ? "" : Log::Captured()[0].text);
    if (font) EXPECT_GT(font->LayoutLine("Dive deeper", 24, {0, 0}).size(), 8u) << entry.path();
    Log::EndCapture();
    ++checked;
  }
  EXPECT_GE(checked, 1);
}

}  // namespace
}  // namespace engine
