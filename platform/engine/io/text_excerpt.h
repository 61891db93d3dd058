// Quoting outside text in messages: a short excerpt with control and non-ASCII bytes
// escaped, so a 10 MB line or binary garbage never reaches the log or the terminal raw.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// At most `maxChars` characters of `text`, bytes outside printable ASCII as \n, \t, \xNN,
/// and "..." plus the full length when it was cut ("abc... (10485760 bytes)").
[[nodiscard]] std::string Excerpt(std::string_view text, size_t maxChars = 60);

}  // namespace engine
