/*
 * Converts between UTF-8 bytes and code points. Decoding takes the length from the lead byte, adds
 * six bits per continuation byte and then checks the finished value; DecodeUtf8 repeats this until
 * the text ends. Encoding picks the shortest form by value.
 */
#include "platform/gfx/text/utf8.h"

#include <cstdint>

namespace engine {

char32_t NextCodePoint(std::string_view text, size_t& index) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(index++);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp, minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return REPLACEMENT_CHARACTER;  // continuation byte, C0/C1 overlong lead, F5..FF
  }
  for (int k = 0; k < extra; ++k) {
    // A sequence cut short: the bytes read so far make one U+FFFD, the next byte starts afresh.
    if (index >= text.size() || (byte(index) & 0xC0) != 0x80) return REPLACEMENT_CHARACTER;
    // For the bytes E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(index++) & 0x3F);
  }
  // A value below the minimum used more bytes than it needs: E0 80 80 decodes to 0, under 0x800,
  // and is refused.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return REPLACEMENT_CHARACTER;
  return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) out.push_back(NextCodePoint(text, i));
  return out;
}

std::string EncodeUtf8(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT_CHARACTER;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace engine
