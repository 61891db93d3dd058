// The whole game flow, headless, played by the autopilot as a person would: boot, the menu,
// the runner in normal mode, a run to its end, the game-over screen, Retry through the
// experience ad, a second run, Menu, Back to the exit question, Yes: the program ends by
// itself, long before its time limit, and the log shows the scenes in that order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;

namespace {

using app::testing::Binary;

// The scenes the log says were loaded, in order, repeats of one scene folded.
std::vector<std::string> ScenesLoaded(const fs::path& log) {
  std::ifstream in(log);
  std::vector<std::string> scenes;
  const std::regex loaded("Loaded scene '([^']+)'");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, loaded) && (scenes.empty() || scenes.back() != m[1])) scenes.push_back(m[1]);
  }
  return scenes;
}

// True when `wanted` appears in `seen` in order, other scenes (transit, fades) in between.
bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const std::string& s : seen)
    if (next < wanted.size() && s == wanted[next]) ++next;
  return next == wanted.size();
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : " > ") + s;
  return out;
}

}  // namespace

TEST(WholeFlow, TheAutopilotPlaysTwoRunsRetriesThroughTheAdAndQuitsThroughTheExitQuestion) {
  const fs::path dir = fs::temp_directory_path() / ("veyra-flow-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "run.log", report = dir / "runs.jsonl";
  app::testing::RunResult r = app::testing::RunCommand(
      "timeout 120 '" + Binary() + "' --headless --autopilot --autopilot-runs 2 --seed 5 --seconds 900 --fps 30 --data-dir '" +
      (dir / "data").string() + "' --log '" + log.string() + "' --run-report '" + report.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);

  std::vector<std::string> scenes = ScenesLoaded(log);
  EXPECT_TRUE(InOrder(scenes, {"MainMenu", "GameplayMode", "GamePlayGameOver", "experience-ad", "GameplayMode",
                               "GamePlayGameOver", "MainMenu", "ExitScreen"}))
      << Join(scenes);
  EXPECT_EQ(scenes.back(), "ExitScreen") << "it ends at the exit question: " << Join(scenes);

  std::ifstream lines(report);
  int runs = 0;
  for (std::string line; std::getline(lines, line);) {
    ++runs;
    EXPECT_NE(line.find("\"level\":\"GameplayMode\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"mode\":\"normal\""), std::string::npos) << line;
  }
  EXPECT_EQ(runs, 2);
  // Quit by itself: the frame count is far below the limit's 27000 (900 s at 30 frames a second).
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("ended after ([0-9]+) frames"))) << r.output;
  EXPECT_LT(std::stol(m[1]), 27000);
  fs::remove_all(dir);
}

namespace {

// The log's lines that hold `fragment`, in order.
std::vector<std::string> LinesWith(const fs::path& log, const std::string& fragment) {
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find(fragment) != std::string::npos) lines.push_back(line);
  return lines;
}

// A fresh folder for one program run of a test, removed at the end.
struct RunFolder {
  fs::path dir;
  explicit RunFolder(const std::string& name)
      : dir(fs::temp_directory_path() / ("veyra-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~RunFolder() { fs::remove_all(dir); }
  app::testing::RunResult Run(const std::string& args, const std::string& logName = "run.log") const {
    return app::testing::RunCommand("timeout 180 '" + Binary() + "' --headless --fps 30 --data-dir '" + (dir / "data").string() +
                                    "' --log '" + (dir / logName).string() + "' " + args);
  }
};

}  // namespace

// In VR as a person in a headset would play it: the menu's VR choice, the stereo rig, runs
// flown by head and tilt, the game-over screen worked by looking at its buttons (the head
// re-centred first), the VR menu, Back out of VR to the menu on the screen, and the exit.
TEST(WholeFlow, TheAutopilotPlaysVRRunsByHeadAndGazeAndLeavesVRForTheScreen) {
  // A phone with a gyroscope, and one without (its head follows the accelerometer).
  for (const char* phone : {"", "--no-gyro"}) {
    SCOPED_TRACE(*phone ? phone : "gyroscope");
    RunFolder run("vr-flow");
    const fs::path log = run.dir / "run.log", report = run.dir / "runs.jsonl";
    app::testing::RunResult r = run.Run(std::string(phone) + " --autopilot --autopilot-mode vr --autopilot-runs 2 --headset CARDBOARD "
                                        "--seed 5 --seconds 900 --run-report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);

    std::vector<std::string> scenes = ScenesLoaded(log);
    EXPECT_TRUE(InOrder(scenes, {"MainMenu", "SwitchToVR", "GameplayMode", "GamePlayGameOver", "experience-ad", "GameplayMode",
                                 "GamePlayGameOver", "MainMenu", "SwitchToNormal", "MainMenu", "ExitScreen"}))
        << Join(scenes);
    EXPECT_EQ(scenes.back(), "ExitScreen");
    EXPECT_TRUE(LinesWith(log, "VR could not be switched").empty()) << "the desktop's phone runs the stereo rig";
    // Buttons were worked by gaze (no touch on the game-over screen), after the re-centring.
    EXPECT_EQ(LinesWith(log, "looks at RetryButton in GamePlayGameOver").size(), 1u);
    EXPECT_EQ(LinesWith(log, "looks at MenuButton in GamePlayGameOver").size(), 1u);
    EXPECT_TRUE(LinesWith(log, "presses RetryButton").empty());
    EXPECT_TRUE(LinesWith(log, "without a click").empty()) << "every dwell clicked";
    EXPECT_EQ(LinesWith(log, "game over: the head is re-centred").size(), 2u);
    EXPECT_EQ(LinesWith(log, "presses VRButton in MainMenu").size(), 1u);

    std::ifstream lines(report);
    int runs = 0;
    for (std::string line; std::getline(lines, line);) {
      ++runs;
      EXPECT_NE(line.find("\"mode\":\"vr\""), std::string::npos) << line;
    }
    EXPECT_EQ(runs, 2);
  }
}

// The desktop's own device kind has no VR: the menu's VR choice says so on the transit
// screen and the run is played on the screen; the report says "normal".
TEST(WholeFlow, OnADesktopDeviceTheVRChoiceSaysThereIsNoVRAndPlaysOnTheScreen) {
  RunFolder run("vr-desktop");
  const fs::path log = run.dir / "run.log", report = run.dir / "runs.jsonl";
  app::testing::RunResult r = run.Run("--device-kind desktop --autopilot --autopilot-mode vr --autopilot-runs 1 --seed 5 "
                                      "--seconds 600 --run-report '" + report.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  EXPECT_EQ(LinesWith(log, "VR could not be switched on: No VR system available. Playing on the screen instead.").size(), 1u);
  EXPECT_TRUE(InOrder(ScenesLoaded(log), {"MainMenu", "SwitchToVR", "GameplayMode", "GamePlayGameOver", "MainMenu", "ExitScreen"}));
  std::ifstream lines(report);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_NE(line.find("\"mode\":\"normal\""), std::string::npos) << line;
}

// The same seed and options play the same VR runs, to the millisecond.
TEST(WholeFlow, TheSameSeedGivesTheSameVRRuns) {
  RunFolder run("vr-same");
  std::string reports[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path report = run.dir / ("runs" + std::to_string(i) + ".jsonl");
    fs::remove_all(run.dir / "data");
    app::testing::RunResult r = run.Run("--autopilot --autopilot-mode vr --seed 11 --seconds 150 --run-report '" +
                                        report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    reports[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_FALSE(reports[0].empty()) << "at least one run ended";
  EXPECT_EQ(reports[0], reports[1]);
}

namespace {

// The shipped settings with leaving VR play allowed to show an ad ("showAdOnVRExit") and
// ads allowed at once and often, written to `file`.
void WriteAdOnVRExitSettings(const fs::path& file) {
  const char* dir = std::getenv("VEYRA_BIN_DIR");
  std::ifstream where(std::string(dir ? dir : "build/bin") + "/source-assets.txt");
  std::string assets;
  std::getline(where, assets);
  std::ifstream in(fs::path(assets) / "Settings/CoreSettings.json");
  nlohmann::json settings = nlohmann::json::parse(in);
  for (auto& v : settings["defaultSharedVariables"])
    if (v["name"] == "showAdOnVRExit") v["value"] = "true";
  for (auto& profile : settings["buildProfiles"]) {
    profile["adCooldownTime"] = 5.0;
    profile["adStartCooldownTime"] = 0.0;
  }
  std::ofstream(file) << settings.dump(1);
}

}  // namespace

// Back in a VR run leaves VR as the notices say: the 3-second notice alone, or, where the
// settings allow it and an interstitial is ready, the notice and an ad; then the menu on
// the screen, where the autopilot picks VR again.
TEST(WholeFlow, BackInAVRRunLeavesVRThroughTheNoticeOrTheAdForTheMenuOnTheScreen) {
  RunFolder run("vr-back");
  std::ofstream(run.dir / "back.input") << "at 25 back\n";
  WriteAdOnVRExitSettings(run.dir / "ad-settings.json");
  struct Case {
    std::string extra;
    const char* said;
  };
  const Case cases[] = {
      {"", "leaving VR play: the notice, then the menu on the screen"},
      {"--core-settings '" + (run.dir / "ad-settings.json").string() + "'",
       "leaving VR play: the notice, an ad, then the menu on the screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    fs::remove_all(run.dir / "data");
    app::testing::RunResult r = run.Run("--autopilot --autopilot-mode vr --seed 5 --seconds 40 --script '" +
                                        (run.dir / "back.input").string() + "' " + c.extra);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const fs::path log = run.dir / "run.log";
    EXPECT_EQ(LinesWith(log, c.said).size(), 1u);
    EXPECT_TRUE(InOrder(ScenesLoaded(log), {"SwitchToVR", "GameplayMode", "SwitchToNormal", "MainMenu", "SwitchToVR"}))
        << Join(ScenesLoaded(log));
  }
}
