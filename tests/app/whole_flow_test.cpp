// The whole game flow, headless, played by the autopilot as a person would: boot, the menu,
// the runner in normal mode, a run to its end, the game-over screen, Retry through the
// experience ad, a second run, Menu, Back to the exit question, Yes: the program ends by
// itself, long before its time limit, and the log shows the scenes in that order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;

namespace {

std::string Binary() {
  const char* dir = std::getenv("VEYRA_BIN_DIR");
  return std::string(dir ? dir : "build/bin") + "/veyra-runner";
}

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
