// Small text helpers the framework core shares (letter case for name matching, replacing).
#pragma once
#include <string>

namespace Veyra::Internal {

/// `text` with ASCII letters lower-cased ("AndroidTV" -> "androidtv").
[[nodiscard]] std::string ToLower(std::string text);
/// `text` with every occurrence of `from` (non-empty) replaced by `to`, left to right; the
/// replacement is not searched again.
[[nodiscard]] std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace Veyra::Internal
