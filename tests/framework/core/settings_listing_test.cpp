// How settings text is shown: control characters escaped, long values cut, URL credentials
// masked, and the --dump-settings listing built from it one line per setting.
#include <gtest/gtest.h>

#include "framework/core/framework_start.h"
#include "framework/core/settings_listing.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {
namespace {

TEST(SettingsListingTest, ValuesAreShownOnOneSafeLine) {
  const std::string longValue(5242880, 'a');
  struct Case {
    std::string value;
    bool secret;
    std::string shown;
  } cases[] = {
      {"plain value", false, "plain value"},
      {"", false, ""},
      {"line\nW [veyra] forged\r\tend", false, "line\\nW [veyra] forged\\r\\tend"},
      {"\x1b[2J\x1b]0;title\x07", false, "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0del\x7f", 8), false, "nul\\x00del\\x7f"},
      {"back\\slash", false, "back\\\\slash"},
      {"caf\xc3\xa9 \xe2\x9c\x93", false, "caf\xc3\xa9 \xe2\x9c\x93"},          // UTF-8 kept
      {"c1 \xc2\x9b" "2J bad \xff\xc3", false, "c1 \\xc2\\x9b2J bad \\xff\\xc3"},  // C1 control, broken UTF-8
      {longValue, false, std::string(200, 'a') + "\u2026 (5242880 characters)"},
      {std::string(200, 'b'), false, std::string(200, 'b')},
      {std::string(201, 'b'), false, std::string(200, 'b') + "\u2026 (201 characters)"},
      {std::string(199, 'c') + "\n\n", false, std::string(199, 'c') + "\\n\u2026 (201 characters)"},
      {"https://user:hunter2-long-pass@cdn.example/r.json", false, "https://user:hu****@cdn.example/r.json"},
      {"https://user:pw@cdn.example", false, "https://user:****@cdn.example"},
      {"ftp://me@host/x", false, "ftp://me@host/x"},
      {"https://host/p?a=1&token=abcdefghijk&api_key=zz#frag", false, "https://host/p?a=1&token=ab****&api_key=****#frag"},
      {"https://host/p?Secret=s3;PASSWORD=x&keyless", false, "https://host/p?Secret=****;PASSWORD=****&keyless"},
      {"https://h/?next=https://o/?sig=1&signature=abc", false, "https://h/?next=https://o/?sig=1&signature=****"},
      {"a url https://u:p@h/x and https://h/?password=q", false, "a url https://u:****@h/x and https://h/?password=****"},
      {"no url ?token= here", false, "no url ?token= here"},
      {"sim-desktop-sdk-key-0001", true, "si****"},
      {"short", true, "****"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 80));
    EXPECT_EQ(Veyra::ListingValue(c.value, c.secret), c.shown);
  }
}

TEST(SettingsListingTest, HugeValuesFullOfSeparatorsAreStillMasked) {
  std::string value = "https://h/?";
  value.append(5 * 1024 * 1024, '&');
  value += "token=abcdefghijk";
  const std::string masked = Veyra::MaskUrlCredentials(value);
  EXPECT_EQ(masked.substr(masked.size() - 12), "token=ab****");
  std::string authorities;
  for (int i = 0; i < 200000; ++i) authorities += "x://@";
  EXPECT_EQ(Veyra::MaskUrlCredentials(authorities), authorities);
}

class DumpSettingsListingTest : public FrameworkTest {};

TEST_F(DumpSettingsListingTest, ServerValuesCannotForgeLinesFloodOrLeakCredentials) {
  UseSettings(SettingsJson());
  Veyra::Settings::onlineSettings()["vy_motd"] = "hi\nI [veyra] forged line\x1b[2J";
  Veyra::Settings::onlineSettings()["vy_huge"] = std::string(5242880, 'z');
  Veyra::Settings::onlineSettings()["vy_feed"] = "https://bob:opensesame99@feed.example/x.json?auth=1&token=tok-123456789";
  Veyra::Settings::onlineSettings()["vy_name\nI [veyra] forged name"] = "v";
  WatchInitComplete();
  MakeRoot();
  ASSERT_TRUE(RunUntilStarted());
  const std::string out = Veyra::DumpSettings();
  EXPECT_NE(out.find("  vy_motd = hi\\nI [veyra] forged line\\x1b[2J  [online]\n"), std::string::npos) << out.substr(0, 2000);
  EXPECT_NE(out.find("  vy_huge = " + std::string(200, 'z') + "\u2026 (5242880 characters)  [online]\n"), std::string::npos);
  EXPECT_LT(out.size(), 100000u) << "a huge value is not printed whole";
  EXPECT_NE(out.find("  vy_feed = https://bob:op****@feed.example/x.json?auth=1&token=to****  [online]\n"), std::string::npos);
  EXPECT_NE(out.find("  vy_name\\nI [veyra] forged name = v  [online]\n"), std::string::npos);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find("opensesame"), std::string::npos);
  EXPECT_EQ(out.find("\nI [veyra] forged"), std::string::npos) << "no line starts with server text";
}

}  // namespace
}  // namespace veyra_test
