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

TEST(UrlTest, SplitsAndJoinsTellingAbsentPartsFromEmptyOnes) {
  const UrlParts p = UrlParts::Split("http://h:8/a/b?q=1#f");
  EXPECT_EQ(p.scheme, "http");
  EXPECT_EQ(p.authority, "h:8");
  EXPECT_EQ(p.path, "/a/b");
  EXPECT_EQ(p.query, "q=1");
  EXPECT_EQ(p.fragment, "f");
  const UrlParts empty = UrlParts::Split("x?#");
  EXPECT_FALSE(empty.scheme);
  EXPECT_FALSE(empty.authority);
  EXPECT_EQ(empty.query, "");
  EXPECT_EQ(empty.fragment, "");
  // A colon after a "/" or in a name that is no scheme is part of the path.
  EXPECT_FALSE(UrlParts::Split("a/b:c").scheme);
  EXPECT_FALSE(UrlParts::Split("1x:y").scheme);
  for (const char* s : {"http://h:8/a/b?q=1#f", "x?#", "//h", "mailto:a@b", "", "/p?", "a/b:c"})
    EXPECT_EQ(UrlParts::Split(s).Join(), s);
}

TEST(UrlTest, RemovesDotSegments) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/c/./../../g", "/a/g"}, {"mid/content=5/../6", "mid/6"}, {"/..", "/"}, {"/../../x", "/x"},
      {"./x", "x"},                 {"../x", "x"},                   {".", ""},   {"/a/.", "/a/"},
      {"/a/..", "/"},               {"/a/b/", "/a/b/"},              {"", ""},    {"/a/..b/.c", "/a/..b/.c"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RemoveDotSegments(in), out) << in;
}

TEST(UrlTest, ResolvesReferencesAgainstABase) {
  const char* base = "http://a/b/c/d;p?q";
  const std::pair<const char*, const char*> cases[] = {
      // Plain, current-folder and parent-folder paths.
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {";x", "http://a/b/c/;x"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      // Names that only look like dot segments.
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      // From the root, from the host.
      {"/g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"//g", "http://g"},
      {"//g/x/../y?z", "http://g/y?z"},
      // Query and fragment.
      {"?y", "http://a/b/c/d;p?y"},
      {"?", "http://a/b/c/d;p?"},
      {"g?y", "http://a/b/c/g?y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"", "http://a/b/c/d;p?q"},
      // Absolute references are kept (their dot segments worked out).
      {"g:h", "g:h"},
      {"http:g", "http:g"},
      {"https://other.example/x/./y?k=v#f", "https://other.example/x/y?k=v#f"},
      {"HTTP://A/../b", "HTTP://A/b"},
  };
  for (const auto& [reference, expected] : cases) EXPECT_EQ(ResolveUrl(base, reference), expected) << reference;
}

TEST(UrlTest, ResolvesTheNativeAnswersLinksAgainstWhereTheAnswerCameFrom) {
  const std::string answer = "http://127.0.0.1:8080/native/ad.json?apptoken=t&bundleid=com.veyra.runner#top";
  EXPECT_EQ(ResolveUrl(answer, "banner.png"), "http://127.0.0.1:8080/native/banner.png");
  EXPECT_EQ(ResolveUrl(answer, "../beacon/imp?n=1"), "http://127.0.0.1:8080/beacon/imp?n=1");
  EXPECT_EQ(ResolveUrl(answer, "/beacon/click"), "http://127.0.0.1:8080/beacon/click");
  EXPECT_EQ(ResolveUrl(answer, "https://store.example/app?id=x"), "https://store.example/app?id=x");
  // A base with a host and no path counts as its root; its fragment never carries over.
  EXPECT_EQ(ResolveUrl("http://127.0.0.1:8080", "a.png"), "http://127.0.0.1:8080/a.png");
  EXPECT_EQ(ResolveUrl("http://h/x#frag", ""), "http://h/x");
  EXPECT_EQ(ResolveUrl("http://h/dir/", "a b.png"), "http://h/dir/a b.png");
}

}  // namespace
