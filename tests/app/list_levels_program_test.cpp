// --list-levels: the program prints the menu's levels with the state its data folder's
// preferences give, one a line, and exits 0 without starting a run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;

namespace {

using app::testing::Binary;

class ListLevelsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = app::testing::FreshTestFolder("veyra-list-levels");
  }
  void TearDown() override { fs::remove_all(dir); }
  [[nodiscard]] app::testing::RunResult List(const std::string& extra = "") const {
    return app::testing::RunCommand("'" + Binary() + "' --list-levels --data-dir '" + dir.string() + "' " + extra);
  }
  fs::path dir;
};

TEST_F(ListLevelsProgramTest, FreshDataFolderListsEveryLevelAndExitsZero) {
  auto r = List();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Compares the complete output, so an extra line, another order or a space in place of a tab
  // fails too. The columns are the id, the title, whether the level is free or locked by kind, and
  // its present state.
  EXPECT_EQ(r.output,
            "GameplayMode\tReef Runner\tfree\topen\n"
            "ExperienceReef\tCoral Reef\tfree\topen\n"
            "ExperienceKelp\tKelp Forest\tfree\topen\n"
            "ExperienceDeep\tThe Deep\tlocked\tlocked\n"
            "ExperienceWreck\tShip Wreck\tlocked\tlocked\n");
  EXPECT_FALSE(fs::exists(dir / "prefs.json")) << "listing stores nothing";
}

// The first locked level opened, the second counting for two hours since a save an hour ago.
TEST_F(ListLevelsProgramTest, StoredStateGivesOpenCountingAndLocked) {
  // The stored time is an hour before now: 7200 seconds to wait less 3600 gone leaves 3600, shown
  // as 1:00:00.
  const long now = static_cast<long>(std::time(nullptr));
  std::ofstream(dir / "prefs.json") << R"({ "format": "veyra-prefs", "version": 1, "values": { "ExperienceDeep": { "float": -1 },
      "ExperienceWreck_is_running": { "int": 1 }, "ExperienceWreck_time_to_unlock": { "float": 7200 },
      "LastTimeStamp": { "string": ")" << now - 3600 << R"(" } } })";
  auto r = List();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The third column still says locked although the level is open: it gives the level's kind, and
  // only the last column follows the stored state.
  EXPECT_NE(r.output.find("ExperienceDeep\tThe Deep\tlocked\topen\n"), std::string::npos) << r.output;
  // The clock may move on by a second between reading it here and the program reading it, so
  // 0:59:59 is accepted as well.
  EXPECT_TRUE(r.output.find("ExperienceWreck\tShip Wreck\tlocked\tcounting 1:00:00 left\n") != std::string::npos ||
              r.output.find("ExperienceWreck\tShip Wreck\tlocked\tcounting 0:59:59 left\n") != std::string::npos)
      << r.output;
}

// Listing only reads: a damaged preferences file is read as empty and left as it is (a
// later run keeps it aside), and the leftover of an interrupted save stays too.
TEST_F(ListLevelsProgramTest, ADamagedPreferencesFileIsReadAsEmptyAndLeftAlone) {
  const std::string damaged = R"({ "format": "veyra-prefs", "version": 1, "values": { "ExperienceDeep": )";
  std::ofstream(dir / "prefs.json") << damaged;
  std::ofstream(dir / "prefs.json.tmp-999999999") << "half a save";
  const auto before = fs::last_write_time(dir / "prefs.json");
  auto r = List();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ExperienceDeep\tThe Deep\tlocked\tlocked\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find((dir / "prefs.json").string()), std::string::npos) << "the damage is named: " << r.output;
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path().filename().string());
  std::sort(entries.begin(), entries.end());
  ASSERT_EQ(entries, (std::vector<std::string>{"prefs.json", "prefs.json.tmp-999999999"}));
  std::ifstream in(dir / "prefs.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
  EXPECT_EQ(fs::last_write_time(dir / "prefs.json"), before);
}

TEST_F(ListLevelsProgramTest, AMissingMenuSceneSaysSoAndExitsOne) {
  // An assets folder is recognised by its Settings/CoreSettings.json, so an empty one gets past
  // that check and the run fails later, on the missing menu scene, with code 1 and not 2.
  fs::create_directories(dir / "assets" / "Settings");
  std::ofstream(dir / "assets" / "Settings" / "CoreSettings.json") << "{}";
  auto r = List("--assets '" + (dir / "assets").string() + "'");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("scenes/MainMenu.scene.json"), std::string::npos) << r.output;
}

}  // namespace
