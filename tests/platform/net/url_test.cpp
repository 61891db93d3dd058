#include <gtest/gtest.h>

#include <string>

#include "platform/net/url.h"

namespace {

using namespace engine;
using namespace std::string_literals;

struct EncodeCase {
  std::string text, url, form;
};

TEST(UrlTest, EncodesComponentsAndFormValues) {
  const EncodeCase cases[] = {
      {"", "", ""},
      {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b", "a+b"},
      {"  ", "%20%20", "++"},
      {"1+1", "1%2B1", "1%2B1"},
      {"a&b=c", "a%26b%3Dc", "a%26b%3Dc"},
      {"100%", "100%25", "100%25"},
      {"/cp/img/x.png", "%2Fcp%2Fimg%2Fx.png", "%2Fcp%2Fimg%2Fx.png"},
      {"?#[]@!$'()*,;:", "%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A", "%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
      {"Größe 水", "Gr%C3%B6%C3%9Fe%20%E6%B0%B4", "Gr%C3%B6%C3%9Fe+%E6%B0%B4"},
      {"a\0b"s, "a%00b", "a%00b"},
      {"\t\r\n\x7f\xff", "%09%0D%0A%7F%FF", "%09%0D%0A%7F%FF"},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(UrlEncode(c.text), c.url) << c.text;
    EXPECT_EQ(FormUrlEncode(c.text), c.form) << c.text;
    // Both come back whole, each through its own reading of "+".
    EXPECT_EQ(UrlDecode(c.url), c.text) << c.url;
    EXPECT_EQ(UrlDecode(c.form, PlusSign::Blank), c.text) << c.form;
  }
}

TEST(UrlTest, DecodesEitherHexCaseAndRefusesBrokenEscapes) {
  EXPECT_EQ(UrlDecode("%e6%B0%b4"), "水");
  EXPECT_EQ(UrlDecode("a+b"), "a+b");
  EXPECT_EQ(UrlDecode("a+b", PlusSign::Blank), "a b");
  EXPECT_EQ(UrlDecode("%2B", PlusSign::Blank), "+");
  EXPECT_EQ(UrlDecode("%00"), "\0"s);
  EXPECT_EQ(UrlDecode(""), "");
  for (const char* broken : {"%", "%4", "a%", "%G1", "%1G", "%%41", "x%2"}) EXPECT_FALSE(UrlDecode(broken)) << broken;
}

}  // namespace
