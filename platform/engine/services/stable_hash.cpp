/*
 * Turns text into repeatable 64-bit and 128-bit digests and lays 32 hex digits out as a UUID, with
 * no state kept between calls.
 */
#include "platform/engine/services/stable_hash.h"

namespace engine {
namespace {

uint64_t Finalise(uint64_t z) {
  // splitmix64's finaliser: every input bit reaches every output bit.
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Starts at the top four bits and keeps leading zeros, so each call adds exactly 16 digits and two
// calls fill the 32 that FormatUuid expects.
void AppendHex(std::string& out, uint64_t v) {
  static const char* DIGITS = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) out.push_back(DIGITS[(v >> shift) & 0xf]);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

uint64_t StableHash64(std::string_view text, uint64_t seed) {
  uint64_t h = 0xcbf29ce484222325ULL ^ Finalise(seed + 0x9e3779b97f4a7c15ULL);
  // Reading bytes as unsigned keeps 0xC3 at 195 where plain char is signed; sign extension would
  // change the digest between machines.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return Finalise(h ^ text.size());
}

std::string StableHexDigest128(std::string_view text) {
  std::string out;
  out.reserve(32);
  AppendHex(out, StableHash64(text, 1));
  AppendHex(out, StableHash64(text, 2));
  return out;
}

std::string FormatUuid(std::string_view hex32) {
  if (hex32.size() != 32) return {};
  for (char c : hex32)
    if (!IsHex(c)) return {};
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
    char c = hex32[i];
    out.push_back(c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

}  // namespace engine
