// Runs the built program as a user would, headless, and checks what it leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

#include <stb_image.h>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;

namespace {

using app::testing::Binary;

using app::testing::RunResult;

// `prefix` goes before the program (an `env ...` to change its environment).
RunResult RunProgram(const std::string& args, const std::string& prefix = "") {
  // The program's path is quoted here, but `args` is pasted in as it stands, so callers put single
  // quotes round their own paths. A prefix must end with a space, or it would run into the quoted
  // path.
  return app::testing::RunCommand(prefix + "'" + Binary() + "' " + args);
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed text
// check in the caller and not as an exception.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = app::testing::FreshTestFolder("veyra-program");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

TEST_F(ProgramTest, HeadlessRunExitsCleanlyAndKeepsItsPreferences) {
  RunResult r = RunProgram("--headless --frames 600 --data-dir '" + dir.string() + "' --log '" + (dir / "run.log").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ended after 600 frames"), std::string::npos) << r.output;
  ASSERT_TRUE(fs::exists(dir / "prefs.json"));
  // The menu's level locks keep their countdown in the preferences.
  EXPECT_NE(ReadFile(dir / "prefs.json").find("LastTimeStamp"), std::string::npos);
  std::string log = ReadFile(dir / "run.log");
  EXPECT_NE(log.find("I [app] "), std::string::npos) << "log lines carry a level and a tag";

  // This run uses the same data folder without clearing it, because the expected line is about a
  // notification that the first run scheduled.
  RunResult second = RunProgram("--headless --frames 10 --data-dir '" + dir.string() + "'");
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_NE(second.output.find("1 scheduled notification(s) kept from before"), std::string::npos)
      << "the first locked level's reminder outlives the run\n" << second.output;
}

TEST_F(ProgramTest, SameSeedAndOptionsGiveTheSameRuns) {
  auto run = [&](const std::string& name) {
    const fs::path data = dir / name;
    fs::create_directories(data);
    const fs::path report = data / "runs.jsonl";
    RunResult r = RunProgram("--headless --autopilot --seconds 120 --seed 11 --run-report '" + report.string() +
                             "' --data-dir '" + data.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadFile(report);
  };
  const std::string a = run("a");
  const std::string b = run("b");
  ASSERT_NE(a.find("\"cause\""), std::string::npos) << "at least one run ended within two minutes:\n" << a;
  EXPECT_EQ(a, b);
}

TEST_F(ProgramTest, BadArgumentsAndBadScriptsExitWithCodeTwo) {
  RunResult bad = RunProgram("--frames banana");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("--frames needs a whole number"), std::string::npos);
  std::string script = (dir / "bad.input").string();
  // The stream is a temporary that closes at the end of this statement, so the script is whole on
  // disk before the program starts.
  std::ofstream(script) << "at 1 key down NoSuchKey\n";
  RunResult badScript = RunProgram("--headless --frames 5 --script '" + script + "' --data-dir '" + dir.string() + "'");
  EXPECT_EQ(badScript.exitCode, 2) << badScript.output;
  EXPECT_NE(badScript.output.find("bad.input"), std::string::npos) << badScript.output;
  RunResult help = RunProgram("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
}

namespace {

// What the screenshot tests need to know of a picture. An empty colour set means that the file
// could not be decoded.
struct Png {
  int width = 0, height = 0;
  std::set<uint32_t> colours;  // distinct RGB values
};

Png ReadPng(const fs::path& p) {
  Png png;
  int n = 0;
  // Asking for 4 channels makes each pixel 4 bytes whatever the file holds, which the stride in
  // the loop below depends on. `n` receives the file's own channel count and is not used.
  unsigned char* px = stbi_load(p.string().c_str(), &png.width, &png.height, &n, 4);
  if (!px) return png;
  // Packs red, green and blue into one number and leaves alpha out: bytes 0x12, 0x34, 0x56 become
  // 0x123456. Pixels that differ only in alpha therefore count as one colour.
  for (int i = 0; i < png.width * png.height; ++i)
    png.colours.insert(uint32_t(px[i * 4]) << 16 | uint32_t(px[i * 4 + 1]) << 8 | px[i * 4 + 2]);
  stbi_image_free(px);
  return png;
}

}  // namespace

TEST_F(ProgramTest, WindowRunWritesAScreenshotOfTheScene) {
  fs::path shot = dir / "out.png";
  // No size and no screenshot frame are given, so the checks below also pin the defaults: a
  // 1280x720 picture, taken at frame 200, the last of the run.
  RunResult r = RunProgram("--frames 200 --screenshot '" + shot.string() + "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(", window,"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("screenshot of frame 200"), std::string::npos) << r.output;
  Png png = ReadPng(shot);
  EXPECT_EQ(png.width, 1280);
  EXPECT_EQ(png.height, 720);
  // The menu over its panorama: far more than a cleared screen's one colour.
  EXPECT_GT(png.colours.size(), 50u) << "the picture is blank";
}

TEST_F(ProgramTest, HeadlessRunRendersOffScreenOnlyForAScreenshot) {
  fs::path shot = dir / "frame180.png";
  // The picture is asked for at frame 180 of 200, so the run has to go on after writing it; the
  // frame count in the output shows that it did.
  RunResult r = RunProgram("--headless --frames 200 --size 320x200 --screenshot '" + shot.string() + "' --screenshot-at 180 --data-dir '" +
                           dir.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("rendering off screen"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ended after 200 frames"), std::string::npos) << r.output;
  Png png = ReadPng(shot);
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  EXPECT_GT(png.colours.size(), 10u);

  // Frame 50 is never reached in a run of 5 frames. That has to count as a failure with exit 1,
  // and no file may be left that could pass for the screenshot.
  RunResult late = RunProgram("--headless --frames 5 --screenshot '" + (dir / "never.png").string() +
                              "' --screenshot-at 50 --data-dir '" + dir.string() + "'");
  EXPECT_EQ(late.exitCode, 1) << late.output;
  EXPECT_NE(late.output.find("ended before that frame"), std::string::npos) << late.output;
  EXPECT_FALSE(fs::exists(dir / "never.png"));
}

TEST_F(ProgramTest, WithoutADisplayTheWindowRunSaysSoInsteadOfHidingOffScreen) {
  // `env -u` removes the variables for this one command only, so later tests in the same process
  // keep their display. SDL_VIDEODRIVER goes too, since it could select a video driver that needs
  // no display.
  RunResult r = RunProgram("--frames 5 --data-dir '" + dir.string() + "'", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

// A controls file named on the command line is checked in window and headless runs alike.
TEST_F(ProgramTest, BadDesktopControlsFileExitsWithCodeTwo) {
  std::string controls = (dir / "controls.json").string();
  std::ofstream(controls) << R"({"tilt": {"speed": "fast"}})";
  for (const char* mode : {"", "--headless "}) {
    RunResult r = RunProgram(std::string(mode) + "--frames 5 --controls '" + controls + "' --data-dir '" + dir.string() + "'",
                             "timeout -s KILL 8 ");
    EXPECT_EQ(r.exitCode, 2) << mode << r.output;
    EXPECT_NE(r.output.find("controls.json: tilt.speed: must be a number"), std::string::npos) << mode << r.output;
  }
  std::ofstream(controls) << R"({"tilt": {"speed": 3}})";
  RunResult good = RunProgram("--headless --frames 5 --controls '" + controls + "' --data-dir '" + dir.string() + "'");
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_NE(good.output.find("without a window only its keys and view rates are used"), std::string::npos) << good.output;
}

TEST_F(ProgramTest, TheFrameworkStartsFromTheBootSceneAndCountsRuns) {
  // Both runs share these arguments and thus the data folder, which is what lets the boot counter
  // reach 2 below.
  std::string args = "--headless --frames 240 --dump-settings --data-dir '" + dir.string() + "'";
  RunResult first = RunProgram(args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("Loaded scene 'Boot'"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("InitAfterSettings"), std::string::npos);
  EXPECT_NE(first.output.find("Loaded scene 'MainMenu'"), std::string::npos) << "the ready action opens the start scene";
  EXPECT_NE(first.output.find("Initialize Menu"), std::string::npos) << "the start scene is the game's menu";
  EXPECT_NE(first.output.find("profile: desktop-linux"), std::string::npos) << "--dump-settings lists the profile";
  EXPECT_EQ(first.output.find("sim-desktop-sdk-key"), std::string::npos) << "SDK keys are printed masked";
  ASSERT_EQ(RunProgram(args).exitCode, 0);
  std::string prefs = ReadFile(dir / "prefs.json");
  // The expected text includes the line break and the indentation of the saved JSON, so a change
  // to how preferences are laid out on disk breaks this check even when the count is right.
  EXPECT_NE(prefs.find("\"[veyra].boots\": {\n   \"int\": 2"), std::string::npos) << prefs;
  EXPECT_TRUE(fs::exists(dir / "analytics.jsonl"));

  RunResult badProfile = RunProgram("--headless --frames 5 --profile no-such-profile --data-dir '" + dir.string() + "'");
  EXPECT_NE(badProfile.exitCode, 0) << badProfile.output;
  EXPECT_NE(badProfile.output.find("no-such-profile"), std::string::npos) << badProfile.output;
}

TEST_F(ProgramTest, ATerminateSignalEndsTheRunCleanlyAndKeepsThePreferences) {
  // The shell starts the program in the background, remembers its process id, gives it a second to
  // start, sends SIGTERM and stores what `wait` reports. The limit of 100000 seconds is far beyond
  // the test, so only the signal can end the run in time.
  std::string cmd = "'" + Binary() + "' --headless --seconds 100000 --data-dir '" + dir.string() + "' >'" +
                    (dir / "out.txt").string() + "' 2>&1 & pid=$!; sleep 1; kill -TERM $pid; wait $pid; echo $? >'" +
                    (dir / "code.txt").string() + "'";
  // This is the status of the closing `echo`, which is 0 whatever the program returned; the
  // program's own code is read from code.txt.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // `echo` adds the line break. A program that died of the signal without handling it would leave
  // 143 here (128 + 15).
  EXPECT_EQ(ReadFile(dir / "code.txt"), "0\n") << ReadFile(dir / "out.txt");
  std::string out = ReadFile(dir / "out.txt");
  EXPECT_NE(out.find("stop requested"), std::string::npos) << out;
  EXPECT_NE(out.find("ended after"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "prefs.json").find("[veyra].boots"), std::string::npos) << "the run's preferences were saved";
}

namespace {

// A FIFO whose other end nobody opens: a reader that opens it blocks for ever.
struct Fifo {
  // The member initialiser of `ok` runs before this body, so the result of mkfifo is what stays. A
  // constructor cannot use ASSERT, so the test checks `ok` itself.
  explicit Fifo(fs::path p) : path(std::move(p)) { ok = ::mkfifo(path.c_str(), 0600) == 0; }
  ~Fifo() { ::unlink(path.c_str()); }
  fs::path path;
  bool ok = false;
};

// The program under `timeout`, killed outright (a blocked open ignores SIGTERM's handler) so
// a reader that blocks or reads without end fails the test instead of hanging the suite.
RunResult RunBounded(const std::string& args, const std::string& env = "") {
  // The order matters: `env` comes first and sets the variables, then starts `timeout`, which
  // passes them on to the program.
  return RunProgram(args, env + "timeout -s KILL 8 ");
}

}  // namespace

// Every file option refuses what is not a regular file of a sane size, at once, with exit 2.
TEST_F(ProgramTest, FileOptionsNamingSpecialFilesOrFoldersExitTwoAtOnce) {
  Fifo fifo(dir / "pipe");
  ASSERT_TRUE(fifo.ok);
  fs::create_directories(dir / "folder");
  const fs::path big = dir / "big.input";
  {
    // The enclosing block closes the stream, so all of the text is written before the program
    // opens the file. Each line has 2 + 1022 + 1 = 1025 bytes, so 17408 lines make 17843200 bytes,
    // against a limit of 16777216.
    std::ofstream out(big);
    const std::string line = "# " + std::string(1022, 'x') + "\n";
    for (int i = 0; i < 17 * 1024; ++i) out << line;  // 17 MiB: over the 16 MiB limit
  }
  struct Bad {
    fs::path path;
    const char* cause;
  } bads[] = {{fifo.path, "is a pipe (FIFO)"}, {"/dev/zero", "is a device"}, {dir / "folder", "is a folder"},
              {dir / "missing.json", "does not exist"}};
  // Each option is tried with each path, 20 runs in all. A new option that takes a file belongs in
  // this list, so that it is held to the same rule.
  const char* options[] = {"--script", "--core-settings", "--remote-config", "--ads-config", "--controls"};
  for (const char* option : options)
    for (const Bad& bad : bads) {
      RunResult r = RunBounded(std::string("--headless --frames 5 ") + option + " '" + bad.path.string() + "' --data-dir '" +
                               (dir / "data").string() + "'");
      // A run that `timeout` had to kill does not end with 2, so this check also catches a reader
      // that blocks on the pipe or never finishes /dev/zero.
      EXPECT_EQ(r.exitCode, 2) << option << " " << bad.path << "\n" << r.output;
      EXPECT_NE(r.output.find(bad.cause), std::string::npos) << option << " " << bad.path << "\n" << r.output;
    }
  RunResult tooLarge = RunBounded("--headless --frames 5 --script '" + big.string() + "' --data-dir '" + (dir / "data").string() + "'");
  EXPECT_EQ(tooLarge.exitCode, 2) << tooLarge.output;
  EXPECT_NE(tooLarge.output.find("big.input"), std::string::npos) << tooLarge.output;
  EXPECT_LT(tooLarge.output.size(), 4096u) << "the script is not echoed whole";
}

// A boot scene that cannot start the framework ends the run with exit 1 and says so, whether
// the scene is unknown, unreadable or has no active root.
TEST_F(ProgramTest, AMainMenuThatCannotLoadSaysSoAndExitsOne) {
  const char* source = std::getenv("VEYRA_SOURCE_DIR");
  // Must come before the paths below, since building a path from a null pointer is undefined.
  // Unlike the program's folder, the source folder has no default.
  ASSERT_NE(source, nullptr);
  const fs::path assets = dir / "assets";
  const std::string goodList = ReadFile(fs::path(source) / "assets/scenes/build-list.json");
  const std::string goodMenu = ReadFile(fs::path(source) / "assets/scenes/MainMenu.scene.json");
  // Returns a copy of the build list in which the menu's entry points to `path`. The quoted
  // original must occur in the list exactly as written here: if it is not found, `replace` throws
  // std::out_of_range.
  auto menuEntry = [&](const std::string& path) {
    std::string list = goodList;
    const std::string from = "\"scenes/MainMenu.scene.json\"";
    list.replace(list.find(from), from.size(), "\"" + path + "\"");
    return list;
  };
  // `buildList` and `menu` are the full texts of the two files for this case, one of them damaged;
  // `why` is a piece of the message that must name the cause.
  struct Case {
    const char* name;
    std::string buildList;
    std::string menu;
    const char* why;
  } cases[] = {
      {"truncated scene", goodList, goodMenu.substr(0, goodMenu.size() / 2), "scenes/MainMenu.scene.json"},
      {"not an object", goodList, "[1, 2]", "scenes/MainMenu.scene.json"},
      {"entry's file missing", menuEntry("scenes/Gone.scene.json"), goodMenu, "Gone.scene.json"},
      {"entry is a folder", menuEntry("scenes"), goodMenu, "is a folder"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the assets, so the damage of the case before is gone.
    // The two writes must follow the copy, which would otherwise restore or collide with them.
    fs::remove_all(assets);
    fs::copy(fs::path(source) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "scenes/build-list.json") << c.buildList;
    std::ofstream(assets / "scenes/MainMenu.scene.json") << c.menu;
    // VEYRA_ASSETS points the program to the damaged copy, so the source tree is only read. The
    // data folder lies beside the assets and survives from case to case.
    RunResult r = RunBounded("--headless --frames 60 --data-dir '" + (dir / "data").string() + "'",
                             "env VEYRA_ASSETS='" + assets.string() + "' ");
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find("the main menu cannot load"), std::string::npos) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find(c.why), std::string::npos) << c.name << "\n" << r.output;
  }
}

TEST_F(ProgramTest, ABrokenBootSceneSaysTheFrameworkDidNotStartAndExitsOne) {
  const char* source = std::getenv("VEYRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path assets = dir / "assets";
  const std::string goodList = ReadFile(fs::path(source) / "assets/scenes/build-list.json");
  const std::string goodBoot = ReadFile(fs::path(source) / "assets/scenes/Boot.scene.json");
  // Does for the boot scene's entry what the menu test does for its own; here too a path that is
  // not found makes `replace` throw.
  auto bootEntry = [&](const std::string& path) {
    std::string list = goodList;
    const std::string from = "\"scenes/Boot.scene.json\"";
    list.replace(list.find(from), from.size(), "\"" + path + "\"");
    return list;
  };
  std::string inactive = goodBoot;
  // 16 is the length of the text searched for, comma included, so it is replaced exactly and the
  // object gains an `active` field right after its name.
  inactive.replace(inactive.find("\"name\": \"Veyra\","), 16, "\"name\": \"Veyra\", \"active\": false,");
  struct Case {
    const char* name;
    std::string buildList;
    std::string boot;
    const char* why;
  } cases[] = {
      {"truncated scene", goodList, goodBoot.substr(0, goodBoot.size() / 2), "could not be loaded"},
      {"entry's file missing", bootEntry("scenes/Gone.scene.json"), goodBoot, "could not be loaded"},
      {"entry is a folder", bootEntry("scenes"), goodBoot, "could not be loaded"},
      {"entry outside the assets", bootEntry("../outside.scene.json"), goodBoot, "could not be loaded"},
      {"no active root", goodList, inactive, "has no active object with a VyApi"},
      {"no Boot entry", R"({ "scenes": [ { "name": "Start", "path": "scenes/Start.scene.json" } ] })", goodBoot,
       "the boot scene 'Boot' is missing"},
  };
  // A valid boot scene is placed where "../outside.scene.json" leads from the assets folder. That
  // case must therefore fail because the entry leaves the assets, not because the file is missing.
  // Only the assets are cleared in the loop, so the file stays.
  std::ofstream(dir / "outside.scene.json") << goodBoot;
  for (const Case& c : cases) {
    fs::remove_all(assets);
    fs::copy(fs::path(source) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "scenes/build-list.json") << c.buildList;
    std::ofstream(assets / "scenes/Boot.scene.json") << c.boot;
    RunResult r = RunBounded("--headless --frames 60 --data-dir '" + (dir / "data").string() + "'",
                             "env VEYRA_ASSETS='" + assets.string() + "' ");
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find("the framework did not start"), std::string::npos) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find(c.why), std::string::npos) << c.name << "\n" << r.output;
  }
}

// Settings inside the assets folder that cannot be used: the framework never initialised and
// the menu's levels never started while the run reported success. The start ends with code 1
// and the cause, as a bad --core-settings file ends it with code 2.
TEST_F(ProgramTest, UnusableSettingsInsideTheAssetsEndTheStartWithCodeOne) {
  const char* source = std::getenv("VEYRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path assets = dir / "assets";
  struct Case {
    const char* name;
    const char* settings;
    const char* why;
  } cases[] = {
      {"garbage", "{ \"appVersion\": ", "Settings/CoreSettings: parse error at line 1"},
      {"not an object", "[1, 2]", "Settings/CoreSettings: not a JSON object"},
      {"empty", "", "Settings/CoreSettings: parse error"},
  };
  for (const Case& c : cases) {
    fs::remove_all(assets);
    fs::copy(fs::path(source) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "Settings/CoreSettings.json") << c.settings;
    const fs::path log = dir / "run.log";
    RunResult r = RunBounded("--headless --frames 60 --assets '" + assets.string() + "' --log '" + log.string() +
                             "' --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find(std::string("veyra-runner: the framework did not start: the settings cannot be used: ") + c.why),
              std::string::npos)
        << c.name << "\n" << r.output;
    EXPECT_NE(ReadFile(log).find(std::string("E [veyra] the settings cannot be used: ") + c.why), std::string::npos)
        << c.name << "\n" << ReadFile(log);
  }
}

// Preferences that are not whole on disk at the end end the run with code 1 and say why.
TEST_F(ProgramTest, PreferencesThatCannotBeSavedEndTheRunWithCodeOne) {
  // Nobody, root included, can create files in /proc/self: the save fails as in a read-only folder.
  RunResult failed = RunBounded("--headless --frames 30 --data-dir /proc/self");
  EXPECT_EQ(failed.exitCode, 1) << failed.output;
  // The whole path is part of the expected text, so the message has to tell the user which file
  // was not written.
  EXPECT_NE(failed.output.find("veyra-runner: the preferences could not be saved: cannot save preferences file /proc/self/prefs.json"),
            std::string::npos)
      << failed.output;

  // Unlike the first run, the data folder itself is writable here; what fails is reading the
  // earlier preferences, and the message has to say so.
  fs::create_directories(dir / "prefs.json");  // the file's place is taken by a folder
  RunResult keptAside = RunBounded("--headless --frames 30 --data-dir '" + dir.string() + "'");
  EXPECT_EQ(keptAside.exitCode, 1) << keptAside.output;
  EXPECT_NE(keptAside.output.find("veyra-runner: the earlier preferences could not be read"), std::string::npos) << keptAside.output;
}
