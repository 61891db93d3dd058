#include "platform/engine/io/json_read.h"

#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/engine/io/text_excerpt.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Finds the first key that appears twice in one object, in one pass over the text with a
// set of keys per open object (the library's parser callback would rescan an object's
// members after each value, which costs the square of the number of keys). Syntax errors
// only stop the search: the parse that follows reports them.
class DuplicateKeyFinder final : public nlohmann::json_sax<json> {
 public:
  /// The key found twice, or nothing.
  const std::optional<std::string>& duplicate() const { return duplicate_; }

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    keys_.emplace_back();
    return true;
  }
  bool key(string_t& val) override {
    if (keys_.empty() || keys_.back().insert(val).second) return true;
    duplicate_ = val;
    return false;  // stop: the first one found is the one reported
  }
  bool end_object() override {
    if (!keys_.empty()) keys_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  std::vector<std::unordered_set<std::string>> keys_;
  std::optional<std::string> duplicate_;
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
  if (options.rejectDuplicateKeys) {
    DuplicateKeyFinder finder;
    (void)json::sax_parse(text.begin(), text.end(), &finder, json::input_format_t::json, /*strict=*/true,
                          /*ignore_comments=*/options.allowComments);
    if (finder.duplicate()) {
      error = "the key \"" + Excerpt(*finder.duplicate()) + "\" appears twice in one object";
      out = json();
      return false;
    }
  }
  try {
    out = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, options.allowComments);
    return true;
  } catch (const json::parse_error& e) {
    error = Excerpt(WithoutPrefix(e.what()), 160);
  } catch (const json::out_of_range& e) {
    // Numbers beyond double range ("1e400") come here.
    error = Excerpt(WithoutPrefix(e.what()), 160);
  } catch (const json::exception& e) {
    error = Excerpt(WithoutPrefix(e.what()), 160);
  }
  out = json();
  return false;
}

}  // namespace engine
