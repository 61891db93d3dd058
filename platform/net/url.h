// URL text: encoding a value for a URL and decoding one. Pure string work, no network.
//
// Encoding keeps exactly the unreserved characters (A-Z a-z 0-9 - . _ ~) and writes every
// other byte as "%" and two upper-case hex digits, byte by byte, so UTF-8 text becomes its
// bytes' escapes and a NUL or control byte is escaped like any other. Form encoding is the
// same with a blank written as "+" (as query values of HTML forms are); a literal "+" is
// then "%2B", so the two stay apart.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// `text` with every byte but the unreserved ones written as %XX ("a b/c" → "a%20b%2Fc").
[[nodiscard]] std::string UrlEncode(std::string_view text);
/// As UrlEncode, with a blank written as "+" ("a b+c" → "a+b%2Bc"): query values, form bodies.
[[nodiscard]] std::string FormUrlEncode(std::string_view text);

/// How UrlDecode reads a "+".
enum class PlusSign { Literal, Blank };
/// `text` with each %XX (either case of hex digit) turned back into its byte and, with
/// PlusSign::Blank, each "+" into a blank. Null for a "%" not followed by two hex digits.
/// Decoded bytes come back as they are (a "%00" gives a NUL byte): a caller that needs text
/// without control bytes checks for them.
[[nodiscard]] std::optional<std::string> UrlDecode(std::string_view text, PlusSign plus = PlusSign::Literal);

}  // namespace engine
