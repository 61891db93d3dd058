// The program's autopilot and run report options, run as a user would, headless.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;

namespace {

std::string Binary() {
  const char* dir = std::getenv("VEYRA_BIN_DIR");
  return std::string(dir ? dir : "build/bin") + "/veyra-runner";
}

class AutopilotProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("veyra-autopilot-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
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
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* message;
  };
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
