// URL text: encoding a value for a URL, decoding one, and resolving a reference found in a
// document against the URL that document came from. Pure string work, no network.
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

/// The parts of a URL reference, split as the generic URL syntax does:
/// scheme ":" "//" authority path "?" query "#" fragment. An absent part (no "?" at all) is
/// told from an empty one ("?" followed by nothing).
struct UrlParts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  /// Splits `reference` (any text splits; nothing is checked or decoded).
  [[nodiscard]] static UrlParts Split(std::string_view reference);
  /// The parts written back as one reference.
  [[nodiscard]] std::string Join() const;
};

/// `path` with its "." and ".." segments worked out ("/a/b/../c/./d" → "/a/c/d"); ".." above
/// the root stays at the root.
[[nodiscard]] std::string RemoveDotSegments(std::string_view path);

/// The URL `reference` names when read in a document fetched from `base`: a reference with a
/// scheme is kept (its dot segments worked out); "//host/x" takes the base's scheme; "/x" the
/// base's scheme and host; "x", "./x", "../x" are taken relative to the base path's folder;
/// "?q" keeps the base path; "#f" and "" keep the base's path and query. The base's own
/// fragment never carries over. `base` should be absolute (with a scheme); one without is
/// used as it is.
[[nodiscard]] std::string ResolveUrl(std::string_view base, std::string_view reference);

}  // namespace engine
