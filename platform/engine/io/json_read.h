// Parsing outside JSON safely: a nesting limit checked before the document is built (the
// JSON library's dump, copy and comparison recurse, so a 20,000-deep document from a server
// would overflow the stack), optional refusal of duplicate keys (which the library would
// otherwise drop silently), and an error text that names the real cause with a short,
// escaped excerpt instead of a bare "not valid JSON".
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

/// Usual nesting limit for documents we read: 128 arrays or objects deep.
inline constexpr size_t DEFAULT_JSON_DEPTH = 128;

/// How ParseJson reads a document.
struct JsonReadOptions {
  size_t maxDepth = DEFAULT_JSON_DEPTH;  ///< arrays and objects nested at most this deep (usually 128)
  bool allowComments = false;            ///< accept // and /* */ comments
  bool rejectDuplicateKeys = false;      ///< a key twice in one object is an error
};

/// The default options (nesting 128, no comments, duplicates allowed).
[[nodiscard]] inline JsonReadOptions DefaultJsonReadOptions() { return {}; }

/// Parses `text` into `out`. False with `error` set ("nested deeper than 128 levels",
/// "number out of range at byte 12: '1e400'", "syntax error at line 3, column 7: ...").
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error,
               const JsonReadOptions& options = DefaultJsonReadOptions());

/// Deepest nesting of arrays and objects in `text` (strings skipped), stopping early once
/// `stopAbove` is passed. Linear and without recursion.
[[nodiscard]] size_t JsonNestingDepth(std::string_view text, size_t stopAbove = static_cast<size_t>(-1));

}  // namespace engine
