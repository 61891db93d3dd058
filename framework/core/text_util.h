// Small text helpers the framework core shares (letter case for name matching).
#pragma once
#include <string>

namespace Veyra::Internal {

/// `text` with ASCII letters lower-cased ("AndroidTV" -> "androidtv").
[[nodiscard]] std::string ToLower(std::string text);

}  // namespace Veyra::Internal
