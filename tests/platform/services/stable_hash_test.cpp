/*
 * Checks that the stable hashes react to content, byte order, length and seed, and that a 32-digit
 * hex digest can be laid out as a UUID.
 */
#include "platform/engine/services/stable_hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using engine::FormatUuid;
using engine::StableHash64;
using engine::StableHexDigest128;

namespace {

TEST(StableHashTest, DigestsDependOnEveryByteAndTheSeed) {
  std::set<uint64_t> seen;
  for (const char* text : {"", "a", "b", "ab", "ba", "aa", "device:1", "device:2"}) seen.insert(StableHash64(text));
  EXPECT_EQ(seen.size(), 8u) << "no two of these texts may collide";
  EXPECT_EQ(StableHash64("device"), StableHash64("device"));
  EXPECT_NE(StableHash64("device", 1), StableHash64("device", 2));
  // The explicit length 3 keeps the bytes after the NUL; without it the string would be just a and
  // the hashes would match.
  EXPECT_NE(StableHash64(std::string("a\0b", 3)), StableHash64("a")) << "bytes after a NUL count";
  std::string digest = StableHexDigest128("device");
  EXPECT_EQ(digest.size(), 32u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(StableHashTest, UuidFormatNeedsExactlyThirtyTwoHexDigits) {
  EXPECT_EQ(FormatUuid("00112233445566778899AABBCCDDEEFF"), "00112233-4455-6677-8899-aabbccddeeff");
  // Lengths 0, 16 and 33 fail, and so does a text of 32 characters with one that is not a hex
  // digit.
  for (const char* bad : {"", "0011223344556677", "00112233445566778899aabbccddeeff0", "g0112233445566778899aabbccddeeff"})
    EXPECT_EQ(FormatUuid(bad), "") << bad;
}

}  // namespace
