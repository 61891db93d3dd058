/*
 * Checks UTF-8 decoding and encoding with bytes written out by hand: malformed input turns into
 * U+FFFD, and reading still moves on past it.
 */
#include "platform/gfx/text/utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8Test, DecodesWellFormedAndReplacesMalformedSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string expected;
  };
  // Some literals are split in two because a hex escape swallows following hex digits: "\x9F" "e"
  // would otherwise read as one escape. The number of replacements matters too: C0 AF gives two,
  // E0 80 AF only one.
  const Case cases[] = {
      {"ascii", "Ab 1", U"Ab 1"},
      {"two, three and four bytes", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 \xE6\xB0\xB4 \xF0\x9F\x90\x9F",
       U"Größe – 水 \U0001F41F"},
      {"stray continuation byte", "a\x80" "b", U"a\uFFFDb"},
      {"lead byte at the end", "a\xE6", U"a\uFFFD"},
      {"truncated sequence before ascii", "\xE6\xB0" "A", U"\uFFFDA"},
      {"overlong two-byte slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three-byte form", "\xE0\x80\xAF", U"\uFFFD"},
      {"surrogate half", "\xED\xA0\x80", U"\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
      {"invalid lead bytes", "\xF8\xFF", U"\uFFFD\uFFFD"},
      {"empty", "", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.what;
}

TEST(Utf8Test, NextCodePointAlwaysMovesForward) {
  // Three well-formed bytes, one that can never occur in UTF-8, then ASCII: the index goes 0, 3,
  // 4, 5.
  const std::string bytes = "\xE6\xB0\x80\xFFz";
  size_t i = 0;
  EXPECT_EQ(NextCodePoint(bytes, i), U'\u6C00');
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(NextCodePoint(bytes, i), REPLACEMENT_CHARACTER);
  EXPECT_EQ(i, 4u);
  EXPECT_EQ(NextCodePoint(bytes, i), U'z');
  EXPECT_EQ(i, bytes.size());
}

TEST(Utf8Test, EncodesWhatItDecodes) {
  for (char32_t cp : {U'A', U'\u00F6', U'\u2013', U'\u6C34', U'\U0001F41F', U'\U0010FFFF'})
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(cp)), std::u32string(1, cp)) << static_cast<uint32_t>(cp);
  // Surrogates and values past U+10FFFF have no UTF-8 form and are encoded as U+FFFD, bytes EF BF
  // BD.
  EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine
