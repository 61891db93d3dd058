/*
 * Measures UTF-8 text and lays it out as positioned lines inside the object's rect. Text is split
 * at newlines, wrapped if asked, cut to the lines that fit, then aligned; Layout can repeat this
 * at falling font sizes until the result fits. Measuring goes through TextMetrics::Current, which
 * takes the metrics installed in the current engine or else built-in estimates. The preferred
 * sizes use the same splitting and wrapping, but ignore best fit and truncation.
 */
#include "platform/engine/ui/text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

#include "platform/engine/ui/rect_transform.h"

namespace engine {
namespace {

// Each engine measures with the metrics installed in it (a font installed for one world does
// not change layout in another).
struct InstalledMetrics final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  // Not owned: nothing here frees it, so it must stay alive while installed. Null means the
  // built-in metrics.
  const TextMetrics* metrics = nullptr;
};

// Decodes the next code point of `s` at `i` (advancing `i`); bad bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // Bytes are made unsigned because char may be signed, which would break the range tests below.
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b = byte(i++);
  if (b < 0x80) return b;
  // The lead byte tells how many bytes follow; a stray continuation byte (0x80..0xBF) gives -1.
  // The caller must pass i below s.size().
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so cp goes
  // 0x2, 0x82, 0x20AC.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so decoding resumes at it. The lead byte already was, so
    // callers' loops still advance.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

std::vector<std::string> SplitParagraphs(const std::string& s) {
  // Starts with one entry, so empty text is one empty paragraph and "a\n" is two. Dropping '\r'
  // makes "\r\n" a single break.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n') out.emplace_back();
    else if (c != '\r') out.back() += c;
  }
  return out;
}

// Greedy word wrap of one paragraph to `width`; words wider than a line break between characters.
void WrapParagraph(const std::string& para, float width, int size, const TextMetrics& m,
                   std::vector<std::string>& out) {
  std::string line;
  size_t i = 0;
  // The test includes para.size() so that an empty paragraph still runs once and yields its blank
  // line.
  while (i <= para.size()) {
    size_t end = para.find(' ', i);
    if (end == std::string::npos) end = para.size();
    std::string word = para.substr(i, end - i);
    // Spaces at the start of a line vanish, because an empty line takes the word alone; double
    // spaces between words on one line are kept.
    std::string candidate = line.empty() ? word : line + " " + word;
    if (m.Width(candidate, size) <= width || (line.empty() && word.empty())) {
      line = candidate;
    } else {
      if (!line.empty()) out.push_back(line);
      line.clear();
      // Break a word that is wider than the line on its own.
      std::string piece;
      size_t k = 0;
      while (k < word.size()) {
        size_t start = k;
        NextCodePoint(word, k);
        std::string next = piece + word.substr(start, k - start);
        // A piece takes at least one character however narrow the width, so no blank lines are
        // emitted. With built-in metrics at size 10 and width 12, "aaaa" (5.5 each) breaks into
        // "aa" and "aa".
        if (!piece.empty() && m.Width(next, size) > width) {
          out.push_back(piece);
          piece = word.substr(start, k - start);
        } else {
          piece = next;
        }
      }
      // The last piece stays open, so the next word can join it on the same line.
      line = piece;
    }
    i = end + 1;
  }
  out.push_back(line);
}

}  // namespace

float TextMetrics::Advance(char32_t cp, int fontSize) const {
  // Character classes of a proportional sans font, as fractions of the font size.
  float f = 0.55f;
  // Narrow and wide letters are tested before the A..Z range, which would otherwise claim 'I', 'M'
  // and 'W'. At size 20, 'i' advances 6, 'A' 13.6 and 'm' 17; U+FFFD falls in the full-width
  // class.
  if (cp == ' ' || cp == 'i' || cp == 'l' || cp == 'j' || cp == 'I' || cp == '.' || cp == ',' || cp == '\'' ||
      cp == '!' || cp == '|' || cp == ':' || cp == ';')
    f = 0.3f;
  else if (cp == 'm' || cp == 'w' || cp == 'M' || cp == 'W')
    f = 0.85f;
  else if (cp >= 'A' && cp <= 'Z')
    f = 0.68f;
  else if (cp >= 0x2E80)
    f = 1.0f;  // CJK and other full-width characters
  return f * static_cast<float>(fontSize);
}

float TextMetrics::LineHeight(int fontSize) const { return 1.15f * static_cast<float>(fontSize); }

float TextMetrics::Width(std::string_view utf8, int fontSize) const {
  float w = 0;
  size_t i = 0;
  while (i < utf8.size()) w += Advance(NextCodePoint(utf8, i), fontSize);
  return w;
}

const TextMetrics& TextMetrics::Current() {
  static const TextMetrics builtIn;
  Engine* e = Engine::CurrentOrNull();
  const InstalledMetrics* installed = e ? e->FindSystem<InstalledMetrics>() : nullptr;
  // Falls back to the built-in metrics without an engine, without an installed system, or after
  // null was installed.
  return installed && installed->metrics ? *installed->metrics : builtIn;
}

void TextMetrics::Install(const TextMetrics* metrics) {
  Engine* e = Engine::CurrentOrNull();
  if (e) {
    e->System<InstalledMetrics>().metrics = metrics;
  } else if (metrics) {
    Log::Warning("ui", "text metrics installed without an engine are ignored");
  }
}

TextLayout Text::LayoutAt(int size, Rect area) const {
  const TextMetrics& m = TextMetrics::Current();
  TextLayout layout;
  layout.fontSize = size;
  std::vector<std::string> raw;
  for (const std::string& para : SplitParagraphs(text)) {
    if (horizontalOverflow == HorizontalWrapMode::Wrap) WrapParagraph(para, area.width, size, m, raw);
    else raw.push_back(para);
  }
  float lh = m.LineHeight(size) * lineSpacing;
  if (verticalOverflow == VerticalWrapMode::Truncate && lh > 0) {
    // The small addend keeps float rounding from losing a line that fits exactly: height 46 at
    // line height 23 gives 2. An area lower than one line keeps none.
    size_t fit = static_cast<size_t>(std::max(0.0f, std::floor(area.height / lh + 1e-4f)));
    if (raw.size() > fit) {
      raw.resize(fit);
      layout.truncated = true;
    }
  }
  float total = lh * static_cast<float>(raw.size());
  // Relies on the alignments being numbered row by row, three to a row: MiddleRight is 5, so
  // column 2 and row 1.
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // y grows upwards and top is the upper edge of the first line. For the middle row, height 100
  // and total 46 give 73 above area.y, leaving 27 on both sides.
  float top = row == 0 ? area.yMax() : row == 1 ? area.y + (area.height + total) / 2 : area.y + total;
  for (size_t i = 0; i < raw.size(); ++i) {
    float w = m.Width(raw[i], size);
    float x = col == 0 ? area.x : col == 1 ? area.x + (area.width - w) / 2 : area.xMax() - w;
    float y = top - lh * static_cast<float>(i + 1);
    layout.lines.push_back({raw[i], Rect{x, y, w, lh}});
    layout.contentSize.x = std::max(layout.contentSize.x, w);
  }
  layout.contentSize.y = total;
  return layout;
}

TextLayout Text::Layout() const {
  RectTransform* rt = rectTransform();
  Rect area = rt ? rt->rect() : Rect{};
  if (!resizeTextForBestFit) return LayoutAt(fontSize, area);
  int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
  // Tries the largest size first, so the first fit is the best. The lowest size is left out and
  // returned below without a test, even if it overflows.
  for (int size = hi; size > lo; --size) {
    TextLayout l = LayoutAt(size, area);
    // Truncation is tested separately because a cut layout reports only the height of the lines it
    // kept.
    bool fits = !l.truncated && l.contentSize.y <= area.height + 1e-3f &&
                (horizontalOverflow == HorizontalWrapMode::Wrap || l.contentSize.x <= area.width + 1e-3f);
    // A wrapped word broken between characters also means the size is too large.
    if (fits && horizontalOverflow == HorizontalWrapMode::Wrap) fits = l.contentSize.x <= area.width + 1e-3f;
    if (fits) return l;
  }
  return LayoutAt(lo, area);
}

float Text::preferredWidth() const {
  const TextMetrics& m = TextMetrics::Current();
  float w = 0;
  // Paragraphs are measured unwrapped, so the rect's present width has no influence.
  for (const std::string& para : SplitParagraphs(text)) w = std::max(w, m.Width(para, fontSize));
  return w;
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  // With wrapping the height depends on the present width, so settle the width before asking.
  // Without a rect the width is 0 and words break into single characters.
  float width = rt ? rt->rect().width : 0;
  const TextMetrics& m = TextMetrics::Current();
  std::vector<std::string> lines;
  for (const std::string& para : SplitParagraphs(text)) {
    if (horizontalOverflow == HorizontalWrapMode::Wrap) WrapParagraph(para, width, fontSize, m, lines);
    else lines.push_back(para);
  }
  return m.LineHeight(fontSize) * lineSpacing * static_cast<float>(lines.size());
}

void Text::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("text", text);
  v.Field("font", font);
  v.Field("fontSize", fontSize);
  v.Field("fontStyle", fontStyle, {"Normal", "Bold", "Italic", "BoldAndItalic"});
  // The names must follow the numbering that LayoutAt splits into row and column.
  v.Field("alignment", alignment,
          {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
           "LowerCenter", "LowerRight"});
  v.Field("lineSpacing", lineSpacing);
  v.Field("horizontalOverflow", horizontalOverflow, {"Wrap", "Overflow"});
  v.Field("verticalOverflow", verticalOverflow, {"Truncate", "Overflow"});
  v.Field("resizeTextForBestFit", resizeTextForBestFit);
  v.Field("resizeTextMinSize", resizeTextMinSize);
  v.Field("resizeTextMaxSize", resizeTextMaxSize);
}

}  // namespace engine
