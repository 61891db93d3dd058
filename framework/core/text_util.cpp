// Text helpers.
#include "framework/core/text_util.h"

#include <algorithm>
#include <cctype>

namespace Veyra::Internal {

// Lower-cases its own copy byte by byte, as unsigned char because std::tolower is undefined for
// negative values.
std::string ToLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace Veyra::Internal
