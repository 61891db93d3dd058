#include <gtest/gtest.h>

#include "app/options.h"

using app::ParseOptions;

TEST(Options, GoodCommandLinesParse) {
  auto r = ParseOptions({"--headless", "--frames", "600", "--seconds", "2.5", "--fps", "30", "--script", "s.input",
                         "--data-dir", "/tmp/d", "--log", "l.txt", "--seed", "9"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(*r.options.frames, 600);
  EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
  EXPECT_DOUBLE_EQ(r.options.fps, 30);
  EXPECT_EQ(r.options.script, "s.input");
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.logFile, "l.txt");
  EXPECT_EQ(*r.options.seed, 9u);
  EXPECT_TRUE(ParseOptions({"--help"}).options.help);
  EXPECT_TRUE(ParseOptions({"--version"}).options.version);
}

TEST(Options, BadArgumentsNameTheProblem) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  const Case cases[] = {
      {{"--frames"}, "needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number"},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--seconds", "1s"}, "--seconds needs a number"},
      {{"--fps", "0"}, "--fps needs a frame rate"},
      {{"--fps", "nan"}, "--fps needs a frame rate"},
      {{"--seed", "1.5"}, "--seed needs a whole number"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--wat"}, "unknown option '--wat'"},
      {{"headless"}, "unknown option 'headless'"},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << "got: " << r.error;
  }
}
