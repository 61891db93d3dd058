// Stable hashing: the same text gives the same digest on every machine and every run, so
// identifiers derived from a device id (advertising id, install id) never drift.
// Not cryptographic; it spreads bits well enough to hide the text it came from.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// 64-bit digest of `text` under `seed` (FNV-1a folded through a 64-bit finaliser).
[[nodiscard]] uint64_t StableHash64(std::string_view text, uint64_t seed = 0);
/// 128-bit digest of `text` as 32 lowercase hex digits.
[[nodiscard]] std::string StableHexDigest128(std::string_view text);
/// 32 hex digits written as a UUID "8-4-4-4-12"; empty when `hex32` is not 32 hex digits.
[[nodiscard]] std::string FormatUuid(std::string_view hex32);

}  // namespace engine
