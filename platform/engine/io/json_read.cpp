/*
 * Turns JSON text into a document or a short error message. ParseJson first runs JsonNestingDepth
 * over the raw text, so a document that is too deep is turned away before the library builds
 * anything. It then parses, with a callback that tracks keys only when duplicates are to be
 * refused. Exceptions end here: callers see false, a filled error and a null document.
 */
#include "platform/engine/io/json_read.h"

#include <unordered_set>
#include <vector>

#include "platform/engine/io/text_excerpt.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Thrown out of the parser callback to stop at the first repeated key; it is separate from the
// library's exceptions so that the key itself can be quoted.
struct DuplicateKey {
  std::string key;
};

// The library's messages start with "[json.exception.parse_error.101] "; the rest is ours to show.
std::string WithoutPrefix(const std::string& what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    const size_t end = what.find("] ");
    if (end != std::string::npos) return what.substr(end + 2);
  }
  return what;
}

}  // namespace

size_t JsonNestingDepth(std::string_view text, size_t stopAbove) {
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside strings do not count, and a backslash hides the next character, so \" does
    // not end the string.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        // "[[1],[2]]" goes 1, 2, 1, 2, 1, 0 and gives 2.
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > stopAbove) return deepest;
        }
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

bool ParseJson(std::string_view text, json& out, std::string& error, const JsonReadOptions& options) {
  error.clear();
  const size_t depth = JsonNestingDepth(text, options.maxDepth);
  if (depth > options.maxDepth) {
    error = "nested deeper than " + std::to_string(options.maxDepth) + " levels of arrays and objects";
    out = json();
    return false;
  }
  json::parser_callback_t callback = nullptr;
  std::vector<std::unordered_set<std::string>> keys;
  if (options.rejectDuplicateKeys) {
    callback = [&keys](int /*depth*/, json::parse_event_t event, json& parsed) {
      switch (event) {
        case json::parse_event_t::object_start: keys.emplace_back(); break;
        // Arrays get a set too, though they have no keys, so that each end event pops the entry
        // its own start pushed.
        case json::parse_event_t::array_start: keys.emplace_back(); break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
          if (!keys.empty()) keys.pop_back();
          break;
        case json::parse_event_t::key:
          // The top set belongs to the innermost open object, so the same key in a parent or
          // sibling object is allowed.
          if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
            throw DuplicateKey{parsed.get<std::string>()};
          break;
        default: break;
      }
      return true;
    };
  }
  try {
    out = json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/true, options.allowComments);
    return true;
  } catch (const DuplicateKey& d) {
    error = "the key \"" + Excerpt(d.key) + "\" appears twice in one object";
  } catch (const json::parse_error& e) {
    error = Excerpt(WithoutPrefix(e.what()), 160);
  } catch (const json::out_of_range& e) {
    // Numbers beyond double range ("1e400") come here.
    error = Excerpt(WithoutPrefix(e.what()), 160);
  } catch (const json::exception& e) {
    error = Excerpt(WithoutPrefix(e.what()), 160);
  }
  // Drop whatever out held, so no failure leaves an old or partial document behind.
  out = json();
  return false;
}

}  // namespace engine
