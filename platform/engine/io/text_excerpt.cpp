/*
 * Makes a bounded, printable ASCII copy of arbitrary bytes by escaping them one at a time until
 * the next piece no longer fits.
 */
#include "platform/engine/io/text_excerpt.h"

#include <cstdio>

namespace engine {

std::string Excerpt(std::string_view text, size_t maxChars) {
  std::string out;
  size_t shown = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string piece;
    if (c == '\n') piece = "\\n";
    else if (c == '\r') piece = "\\r";
    else if (c == '\t') piece = "\\t";
    else if (c == '\\') piece = "\\\\";
    else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      piece = buf;
    } else {
      piece.assign(1, static_cast<char>(c));
    }
    // The limit counts escaped characters and never splits an escape; the suffix comes on top.
    // With maxChars 3, "ab", a newline and "cd" give "ab... (5 bytes)".
    if (shown + piece.size() > maxChars) break;
    out += piece;
    shown += piece.size();
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace engine
