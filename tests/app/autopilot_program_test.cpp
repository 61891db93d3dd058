// The program's autopilot and run report options, run as a user would, headless.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;

namespace {

using app::testing::Binary;

class AutopilotProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = app::testing::FreshTestFolder("veyra-autopilot");
  }
  void TearDown() override { fs::remove_all(dir); }
  app::testing::RunResult Run(const std::string& args) {
    // timeout: a run that blocked on a pipe would otherwise hold the suite.
    return app::testing::RunCommand("timeout 20 '" + Binary() + "' --headless --data-dir '" + dir.string() + "' " + args);
  }
  fs::path dir;
};

}  // namespace

TEST_F(AutopilotProgramTest, ARunReportThatCannotBeWrittenEndsTheRunAtOnceWithCode2) {
  const std::string fifo = (dir / "pipe").string();
  // Opening a pipe for writing waits until someone reads from it, and nobody does here. The
  // program has to look at the kind of file before it opens it, or this case would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* message;
  };
  // The first three paths exist but are no regular files; the last has no parent folder, so it
  // fails with the other message.
  const Case cases[] = {
      {dir.string(), "is not a regular file"},
      {fifo, "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {(dir / "no/such/folder/runs.jsonl").string(), "cannot be written"},
  };
  for (const Case& c : cases) {
    app::testing::RunResult r = Run("--frames 5 --run-report '" + c.path + "'");
    EXPECT_EQ(r.exitCode, 2) << c.path << ": " << r.output;
    EXPECT_NE(r.output.find("veyra-runner: the run report '" + c.path + "' " + c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ended after"), std::string::npos) << "nothing ran: " << r.output;
  }
}

TEST_F(AutopilotProgramTest, AGoodRunReportIsCreatedEmptyWhenNoRunEnds) {
  const fs::path report = dir / "runs.jsonl";
  app::testing::RunResult r = Run("--frames 30 --autopilot --seed 5 --run-report '" + report.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("autopilot on: level GameplayMode, keeps playing"), std::string::npos) << r.output;
  // Stops here when the file is missing, because file_size would throw. Thirty frames end no run,
  // so the report must exist with 0 bytes.
  ASSERT_TRUE(fs::is_regular_file(report));
  EXPECT_EQ(fs::file_size(report), 0u);
}

TEST_F(AutopilotProgramTest, AnUnknownAutopilotModeOrSkillIsABadCommandLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"--autopilot --autopilot-mode stereo", "--autopilot-mode needs normal or vr, not 'stereo'"},
      {"--autopilot --autopilot-mode", "option --autopilot-mode needs a value"},
      {"--autopilot-mode vr", "need --autopilot"},
      {"--autopilot --autopilot-skill clumsy", "--autopilot-skill needs expert or novice, not 'clumsy'"},
      {"--autopilot-skill novice", "need --autopilot"},
  };
  for (auto [args, message] : cases) {
    app::testing::RunResult r = Run(std::string("--frames 5 ") + args);
    EXPECT_EQ(r.exitCode, 2) << args << ": " << r.output;
    EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ended after"), std::string::npos) << "nothing ran: " << r.output;
  }
  app::testing::RunResult vr = Run("--frames 30 --autopilot --autopilot-mode vr --seed 5");
  EXPECT_EQ(vr.exitCode, 0) << vr.output;
  EXPECT_NE(vr.output.find("autopilot on: VR mode, level GameplayMode, keeps playing"), std::string::npos) << vr.output;
  app::testing::RunResult novice = Run("--frames 30 --autopilot --autopilot-skill novice --seed 5");
  EXPECT_EQ(novice.exitCode, 0) << novice.output;
  EXPECT_NE(novice.output.find("autopilot on: novice, level GameplayMode, keeps playing"), std::string::npos)
      << novice.output;
}

TEST_F(AutopilotProgramTest, AnAutopilotThatCannotPlayItsRunsEndsWithCode1AndSaysWhy) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      // The run's length comes before the runs asked for.
      {"--autopilot --autopilot-runs 3 --seconds 5 --seed 1",
       "veyra-runner: the autopilot did not finish its 3 runs within the run's length (5 seconds): 0 ended"},
      {"--autopilot --autopilot-runs 2 --frames 120 --seed 1",
       "veyra-runner: the autopilot did not finish its 2 runs within the run's length (120 frames): 0 ended"},
      // A level the menu does not have: nothing could ever be played.
      {"--autopilot --autopilot-level Nowhere --seconds 5",
       "veyra-runner: --autopilot-level 'Nowhere' names no level of the menu (its levels: GameplayMode, "},
  };
  for (const Case& c : cases) {
    app::testing::RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
  }
  // The level is refused before anything runs.
  app::testing::RunResult r = Run("--autopilot --autopilot-level Nowhere --seconds 5");
  EXPECT_EQ(r.output.find("ended after"), std::string::npos) << r.output;
}

TEST_F(AutopilotProgramTest, AnAutopilotWithoutRunsOrWithItsRunsDoneEndsWithCode0) {
  // Without a number of runs the run's length is the plan; a known level plays.
  app::testing::RunResult r = Run("--autopilot --autopilot-level ExperienceReef --seconds 3 --seed 1");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // One run played to its end: the program quits by itself before the length.
  r = Run("--autopilot --autopilot-runs 1 --seconds 120 --seed 1");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("run 1 ended"), std::string::npos) << r.output;
}

// A level or the game-over screen that cannot load in a copy of the assets: the autopilot
// would wait in the menu or the run for ever while the run reported success. It ends with
// code 1, naming the scene and the cause on stderr and in the log.
TEST_F(AutopilotProgramTest, ALevelThatCannotLoadEndsTheRunWithCode1AndTheCause) {
  const char* source = std::getenv("VEYRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path assets = dir / "assets";
  struct Case {
    const char* name;
    const char* scene;   // the file damaged, below scenes/
    const char* damage;  // "missing", "garbage", "fifo" or "folder"
    const char* args;
    const char* cause;
  };
  const Case cases[] = {
      {"level missing", "GameplayMode", "missing", "",
       "the scene 'GameplayMode' cannot load: scenes/GameplayMode.scene.json does not exist"},
      {"level garbage", "GameplayMode", "garbage", "",
       "the scene 'GameplayMode' cannot load: scenes/GameplayMode.scene.json: parse error at line 1"},
      {"level a FIFO", "GameplayMode", "fifo", "",
       "the scene 'GameplayMode' cannot load: scenes/GameplayMode.scene.json is a pipe (FIFO), not a regular file"},
      {"level a folder", "GameplayMode", "folder", "",
       "the scene 'GameplayMode' cannot load: scenes/GameplayMode.scene.json is a folder, not a regular file"},
      {"another level", "ExperienceReef", "missing", "--autopilot-level ExperienceReef",
       "the scene 'ExperienceReef' cannot load: scenes/ExperienceReef.scene.json does not exist"},
      // Reached only when the run ends: the novice hits the rocks within a minute.
      {"game-over screen garbage", "GamePlayGameOver", "garbage", "--autopilot-skill novice",
       "the scene 'GamePlayGameOver' cannot load: scenes/GamePlayGameOver.scene.json: parse error at line 1"},
  };
  for (const Case& c : cases) {
    fs::remove_all(assets);
    fs::copy(fs::path(source) / "assets", assets, fs::copy_options::recursive);
    const fs::path file = assets / "scenes" / (std::string(c.scene) + ".scene.json");
    fs::remove(file);
    const std::string damage = c.damage;
    if (damage == "garbage") std::ofstream(file) << "{ \"name\": \"half";
    if (damage == "fifo") {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    if (damage == "folder") fs::create_directory(file);
    const fs::path log = dir / "run.log";
    app::testing::RunResult r = Run("--autopilot --seed 3 --seconds 120 " + std::string(c.args) + " --assets '" +
                                    assets.string() + "' --log '" + log.string() + "'");
    EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find(std::string("veyra-runner: ") + c.cause), std::string::npos) << c.name << ": " << r.output;
    std::ifstream in(log);
    const std::string logText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find(std::string("E [game] ") + c.cause), std::string::npos) << c.name << ": " << logText;
  }
}
