#include <gtest/gtest.h>

#include "app/options.h"

using app::ParseOptions;

TEST(Options, GoodCommandLinesParse) {
  auto r = ParseOptions({"--headless", "--frames", "600", "--seconds", "2.5", "--fps", "30", "--script", "s.input",
                         "--data-dir", "/tmp/d", "--log", "l.txt", "--seed", "9", "--assets", "a"});
  // Stops the test on an error, because frames, seconds and seed are optional values and reading
  // an empty one below would be undefined.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(*r.options.frames, 600);
  EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
  EXPECT_DOUBLE_EQ(r.options.fps, 30);
  EXPECT_EQ(r.options.script, "s.input");
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.assetsDir, "a");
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
  // Several of these look almost right. "1s" starts with a number but has a rest, "nan" can pass
  // as a floating-point number yet is no frame rate, and a bare "headless" is refused, not taken
  // as a file name. An empty value after an option differs from a missing one and gets its own
  // message.
  const Case cases[] = {
      {{"--frames"}, "needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number"},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--seconds", "1s"}, "--seconds needs a number"},
      {{"--fps", "0"}, "--fps needs a frame rate"},
      {{"--fps", "nan"}, "--fps needs a frame rate"},
      {{"--seed", "1.5"}, "--seed needs a whole number"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--assets"}, "needs a value"},
      {{"--assets", ""}, "--assets needs a folder"},
      {{"--wat"}, "unknown option '--wat'"},
      {{"headless"}, "unknown option 'headless'"},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    // An empty error contains none of the fragments, so a bad command line that parses without
    // complaint fails here too.
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << "got: " << r.error;
  }
}

TEST(Options, AutopilotAndRunReportOptionsParse) {
  auto r = ParseOptions({"--autopilot", "--autopilot-level", "ExperienceReef", "--autopilot-runs", "3", "--run-report", "runs.jsonl"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.autopilot);
  EXPECT_EQ(r.options.autopilotLevel, "ExperienceReef");
  EXPECT_EQ(*r.options.autopilotRuns, 3);
  EXPECT_EQ(r.options.runReport, "runs.jsonl");
  auto defaults = ParseOptions({"--autopilot"});
  EXPECT_EQ(defaults.options.autopilotLevel, "GameplayMode");
  EXPECT_FALSE(defaults.options.autopilotRuns.has_value()) << "keeps playing";
  EXPECT_EQ(defaults.options.autopilotMode, "normal");
  EXPECT_EQ(ParseOptions({"--autopilot", "--autopilot-mode", "vr"}).options.autopilotMode, "vr");
  EXPECT_EQ(ParseOptions({"--autopilot", "--autopilot-mode", "normal"}).options.autopilotMode, "normal");
  EXPECT_EQ(defaults.options.autopilotSkill, "expert");
  EXPECT_EQ(ParseOptions({"--autopilot", "--autopilot-skill", "novice"}).options.autopilotSkill, "novice");
  EXPECT_EQ(ParseOptions({"--autopilot", "--autopilot-skill", "expert"}).options.autopilotSkill, "expert");
  EXPECT_TRUE(ParseOptions({}).options.runReport.empty());
  EXPECT_TRUE(ParseOptions({"--demo"}).options.demo);
  EXPECT_FALSE(ParseOptions({}).options.demo);

  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  const Case bad[] = {
      {{"--autopilot", "--autopilot-runs", "0"}, "--autopilot-runs needs a number of runs from 1"},
      {{"--autopilot", "--autopilot-runs", "two"}, "--autopilot-runs needs a number of runs"},
      {{"--autopilot", "--autopilot-level", ""}, "--autopilot-level needs a level id"},
      {{"--autopilot-runs", "2"}, "need --autopilot"},
      {{"--autopilot-level", "GameplayMode2"}, "need --autopilot"},
      {{"--autopilot", "--autopilot-mode", "VR3D"}, "--autopilot-mode needs normal or vr, not 'VR3D'"},
      {{"--autopilot", "--autopilot-mode", ""}, "--autopilot-mode needs normal or vr"},
      {{"--autopilot", "--autopilot-mode"}, "needs a value"},
      {{"--autopilot-mode", "vr"}, "need --autopilot"},
      {{"--autopilot", "--autopilot-skill", "beginner"}, "--autopilot-skill needs expert or novice, not 'beginner'"},
      {{"--autopilot", "--autopilot-skill", ""}, "--autopilot-skill needs expert or novice"},
      {{"--autopilot", "--autopilot-skill"}, "needs a value"},
      {{"--autopilot-skill", "novice"}, "need --autopilot"},
      {{"--autopilot", "--autopilot-skill", "novice", "--autopilot-mode", "vr"}, "plays on the screen only"},
      {{"--run-report"}, "needs a value"},
      {{"--run-report", ""}, "--run-report needs a file"},
  };
  for (const Case& c : bad) {
    auto bad = ParseOptions(c.args);
    EXPECT_NE(bad.error.find(c.fragment), std::string::npos) << "got: " << bad.error;
  }
}

TEST(Options, WindowAndScreenshotOptionsParse) {
  auto r = ParseOptions({"--screenshot", "s.png", "--screenshot-at", "30", "--size", "800x480", "--fullscreen", "--no-vsync",
                         "--dpi", "401.5", "--controls", "c.json"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.screenshot, "s.png");
  EXPECT_EQ(*r.options.screenshotAt, 30);
  EXPECT_EQ(r.options.width, 800);
  EXPECT_EQ(r.options.height, 480);
  EXPECT_TRUE(r.options.fullScreen);
  EXPECT_FALSE(r.options.vsync);
  EXPECT_FLOAT_EQ(*r.options.dpi, 401.5f);
  EXPECT_EQ(r.options.controls, "c.json");
  auto defaults = ParseOptions({});
  EXPECT_EQ(defaults.options.width, 1280);
  EXPECT_TRUE(defaults.options.vsync);
  // The density has no default number, so a caller can tell an unset value from a chosen one,
  // unlike the width, which is 1280 when not given.
  EXPECT_FALSE(defaults.options.dpi.has_value()) << "the screen's own density unless asked";

  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // "0x480" has to be read as width 0 and height 480, not as a hexadecimal number, and fails for
  // its zero width. A density of 5 is a number but too low to be accepted, and --screenshot-at 5
  // is valid by itself but has no file to go with it.
  const Case bad[] = {
      {{"--screenshot-at", "5"}, "--screenshot-at needs --screenshot FILE"},
      {{"--screenshot", "a.png", "--screenshot-at", "0"}, "--screenshot-at needs a frame number"},
      {{"--screenshot", ""}, "--screenshot needs a file"},
      {{"--size", "800"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "0x480"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "800x-1"}, "--size needs WIDTHxHEIGHT"},
      {{"--dpi", "5"}, "--dpi needs a density"},
      {{"--controls"}, "needs a value"},
  };
  for (const Case& c : bad) {
    auto b = ParseOptions(c.args);
    EXPECT_NE(b.error.find(c.fragment), std::string::npos) << "got: " << b.error;
  }
}

TEST(Options, ExtraHandlersTakeTheirOptionsAndAppearInTheHelp) {
  std::string profile;
  bool verbose = false;
  // A handler gets the words that follow its option and returns how many of them it used, or -1
  // after setting the error. The handlers write to `profile` and `verbose` by reference, so both
  // must outlive the parsing.
  std::vector<app::OptionHandler> extra = {
      {"--profile", "  --profile NAME    build profile\n",
       [&](const std::vector<std::string>& rest, std::string& error) {
         // The comma sets the error first and then makes -1 the returned value.
         if (rest.empty()) return error = "--profile needs a name", -1;
         profile = rest[0];
         return 1;
       }},
      {"--verbose", "  --verbose         more log lines", [&](const std::vector<std::string>&, std::string&) {
         verbose = true;
         // Zero says that the option takes no value, so the next word is read as an option again.
         return 0;
       }},
  };
  // The profile handler returns 1, so "vr" is skipped and parsing goes on at --frames. Had it
  // returned 0, "vr" would be refused as an unknown option.
  auto r = ParseOptions({"--profile", "vr", "--frames", "3", "--verbose"}, extra);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(profile, "vr");
  EXPECT_TRUE(verbose);
  EXPECT_EQ(*r.options.frames, 3) << "the program's own options still parse around them";
  EXPECT_EQ(ParseOptions({"--profile"}, extra).error, "--profile needs a name");
  EXPECT_NE(ParseOptions({"--verbose"}).error.find("unknown option '--verbose'"), std::string::npos) << "only when given";
  std::string help = app::UsageText(extra);
  EXPECT_NE(help.find("--profile NAME"), std::string::npos);
  // The handler's help text has no line end of its own, unlike the one for --profile, so UsageText
  // has to add it.
  EXPECT_NE(help.find("--verbose         more log lines\n"), std::string::npos);
  // The program's own options come before the added ones in the help.
  EXPECT_LT(help.find("--screenshot FILE"), help.find("--profile NAME"));
}
