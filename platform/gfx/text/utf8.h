// UTF-8 decoding for text drawing and measurement. Malformed input never stops a string:
// a stray continuation byte, a truncated sequence, an overlong form, a surrogate or a value
// past U+10FFFF each read as one U+FFFD and decoding carries on at the next byte.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The replacement character shown for undecodable bytes.
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// Decodes the code point of `text` starting at `index` and moves `index` past it
/// (by at least one byte); U+FFFD for a malformed sequence. `index` must be below size().
[[nodiscard]] char32_t NextCodePoint(std::string_view text, size_t& index);
/// Every code point of `text`, malformed sequences as U+FFFD.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view text);
/// `codePoint` as UTF-8 (U+FFFD for surrogates and values past U+10FFFF).
[[nodiscard]] std::string EncodeUtf8(char32_t codePoint);

}  // namespace engine
