#include "platform/engine/io/json_read.h"

#include <gtest/gtest.h>

#include "platform/engine/io/text_excerpt.h"

namespace {

using engine::ParseJson;

// Nested(2, '[', ']') gives "[[]]". Braces nested this way are not valid JSON, since an object
// needs a key before its value.
std::string Nested(size_t depth, char open, char close) {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonReadTest, ParsesGoodDocumentsAndHonoursItsOptions) {
  nlohmann::json j;
  std::string error;
  ASSERT_TRUE(ParseJson(R"({"a": [1, 2, {"b": "x]}"}]})", j, error)) << error;
  // The brackets inside the string must come back as text and not close anything.
  EXPECT_EQ(j["a"][2]["b"], "x]}");

  engine::JsonReadOptions comments;
  comments.allowComments = true;
  EXPECT_FALSE(ParseJson("{ // note\n \"a\": 1 }", j, error));
  EXPECT_TRUE(ParseJson("{ // note\n \"a\": 1 }", j, error, comments)) << error;

  // A document exactly at the limit is fine; one more level is not.
  engine::JsonReadOptions shallow;
  shallow.maxDepth = 4;
  EXPECT_TRUE(ParseJson(Nested(4, '[', ']'), j, error, shallow)) << error;
  EXPECT_FALSE(ParseJson(Nested(5, '[', ']'), j, error, shallow));
}

TEST(JsonReadTest, DeepNestingIsRefusedBeforeTheDocumentIsBuilt) {
  // 20,000 levels overflow the stack in the library's dump(), copies and comparisons.
  for (auto [open, close] : {std::pair{'[', ']'}, std::pair{'{', '}'}}) {
    std::string text;
    if (open == '[') {
      text = Nested(20000, '[', ']');
    } else {
      // Every object level needs a key, so the text is built by hand around an innermost 1.
      for (int i = 0; i < 20000; ++i) text += "{\"a\":";
      text += "1" + std::string(20000, '}');
    }
    // Starts as a number, so the null check below proves that a refusal clears the output.
    nlohmann::json j = 7;
    std::string error;
    EXPECT_FALSE(ParseJson(text, j, error));
    EXPECT_NE(error.find("nested deeper than 128 levels"), std::string::npos) << error;
    EXPECT_TRUE(j.is_null());
  }
  // The array and the object make two levels; brackets inside strings do not count, even after an
  // escaped quote.
  EXPECT_EQ(engine::JsonNestingDepth(R"(["[[[[", {"k": "\"{{"}])"), 2u);
}

TEST(JsonReadTest, ErrorsNameTheRealCauseInAShortEscapedExcerpt) {
  struct Case {
    std::string text;
    std::string fragment;
  } cases[] = {
      {R"({"x": 1e400})", "number overflow"},
      {"{\"a\": 1,}", "syntax error"},
      {"", "unexpected end of input"},
      {std::string("{\"a\": \x01\x02\xff}"), "invalid literal"},
      {R"({"values": {}, "values": {}})", "\"values\" appears twice"},
      {R"([1, {"b": {"c": 1}, "b": 2}])", "\"b\" appears twice"},  // inside an array, after a nested object
      {R"({"a": [{"a": 1}], "a": 2})", "\"a\" appears twice"},
      {R"({"a": 1,, "a": 2})", "syntax error"},  // the first fault in the text is the one named
  };
  engine::JsonReadOptions strict;
  strict.rejectDuplicateKeys = true;
  for (const auto& c : cases) {
    nlohmann::json j;
    std::string error;
    EXPECT_FALSE(ParseJson(c.text, j, error, strict)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    for (unsigned char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte in: " << error;
  }
  // Without the strict option a duplicate key keeps the last value, as the library does.
  nlohmann::json j;
  std::string error;
  EXPECT_TRUE(ParseJson(R"({"a": 1, "a": 2})", j, error));
  EXPECT_EQ(j["a"], 2);
  // The same key in sibling objects is no duplicate.
  EXPECT_TRUE(ParseJson(R"([{"a": 1}, {"a": 2}])", j, error, strict)) << error;
  EXPECT_TRUE(ParseJson(R"({"a": {"a": {"a": 1}, "b": 1}, "b": 1})", j, error, strict)) << error;
  EXPECT_EQ(j["a"]["a"]["a"], 1);
  strict.allowComments = true;
  EXPECT_TRUE(ParseJson("{\"a\": 1, /* \"a\": 2 */ \"b\": 2}", j, error, strict)) << error;
  EXPECT_FALSE(ParseJson("{\"a\": 1, // note\n \"a\": 2}", j, error, strict));
  EXPECT_NE(error.find("\"a\" appears twice"), std::string::npos) << error;
}

TEST(TextExcerptTest, CutsLongTextAndEscapesBytes) {
  EXPECT_EQ(engine::Excerpt("plain"), "plain");
  EXPECT_EQ(engine::Excerpt("a\nb\t\x01\xc3"), "a\\nb\\t\\x01\\xc3");
  const std::string line(10 * 1024 * 1024, 'k');
  const std::string e = engine::Excerpt(line, 20);
  EXPECT_EQ(e, std::string(20, 'k') + "... (10485760 bytes)");
  // An escape is never split at the cut.
  EXPECT_EQ(engine::Excerpt("ab\x01zz", 4), "ab... (5 bytes)");
}

}  // namespace
