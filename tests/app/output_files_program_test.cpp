// The program's output files (--log, --screenshot, --run-report) as a user meets them: a place
// that can never take the output is refused before the run, and output lost on the way (a full
// disk) is said and ends the run with code 1, never reported as done.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gfx/window/screenshot_system.h"
#include "tests/app/run_command.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using app::testing::Binary;

class OutputFilesProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = app::testing::FreshTestFolder("veyra-outputs");
  }
  void TearDown() override { fs::remove_all(dir); }
  // `limit`: the file-size limit in 512-byte blocks, a full disk for every file the run writes
  // past it (the write fails instead of the signal ending the program).
  app::testing::RunResult Run(const std::string& args, int limit = -1) {
    std::string shell = limit < 0 ? "" : "trap '' XFSZ; ulimit -f " + std::to_string(limit) + "; ";
    // timeout: a run that blocked on a pipe would otherwise hold the suite.
    return app::testing::RunCommand("sh -c \"" + shell + "exec timeout -k 2 20 '" + Binary() + "' --headless --data-dir '" +
                                    dir.string() + "' " + args + "\"");
  }
  fs::path dir;
};

}  // namespace

TEST_F(OutputFilesProgramTest, AnOutputThatCanNeverBeWrittenIsRefusedAtStartWithCode2) {
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = (dir / "folder").string();
  fs::create_directories(folder);
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--log '" + folder + "'", "the log file '" + folder + "' is a folder"},
      {"--log '" + fifo + "'", "the log file '" + fifo + "' is a pipe that nobody reads"},
      {"--log '" + (dir / "no/such/run.log").string() + "'",
       "the log file '" + (dir / "no/such/run.log").string() + "' cannot be written: No such file or directory"},
      {"--screenshot '" + folder + "'", "the screenshot '" + folder + "' is not a regular file (a folder, pipe or device)"},
      {"--screenshot '" + fifo + "'", "the screenshot '" + fifo + "' is not a regular file"},
      {"--screenshot /dev/full", "the screenshot '/dev/full' is not a regular file"},
      {"--screenshot /dev/null", "the screenshot '/dev/null' is not a regular file"},
  };
  for (const Case& c : cases) {
    app::testing::RunResult r = Run("--frames 5 " + c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << ": " << r.output;
    EXPECT_NE(r.output.find("veyra-runner: " + c.message), std::string::npos) << c.args << ": " << r.output;
    EXPECT_EQ(r.output.find("ended after"), std::string::npos) << "nothing ran: " << r.output;
  }
}

TEST_F(OutputFilesProgramTest, ALogIntoAReadPipeOrTheStandardErrorStillWorks) {
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string copy = (dir / "copy.log").string();
  app::testing::RunResult r =
      app::testing::RunCommand("cat '" + fifo + "' > '" + copy + "' & timeout -k 2 20 '" + Binary() + "' --headless --data-dir '" +
                               dir.string() + "' --frames 5 --log '" + fifo + "' >/dev/null; code=$?; wait; exit $code");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(ReadAll(copy).find("I [app] ended after 5 frames"), std::string::npos);
  // The console's own lines go to the standard output, dropped here: what arrives is the log's.
  r = app::testing::RunCommand("sh -c \"exec timeout -k 2 20 '" + Binary() + "' --headless --data-dir '" + dir.string() +
                               "' --frames 5 --log /dev/stderr >/dev/null\"");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("I [app] ended after 5 frames"), std::string::npos) << r.output;
}

TEST_F(OutputFilesProgramTest, OutputLostToAFullDiskIsSaidAndEndsWithCode1) {
  // The log on a full device: every line is lost.
  app::testing::RunResult r = Run("--frames 5 --log /dev/full");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("veyra-runner: the log file '/dev/full' lost lines: No space left on device"), std::string::npos)
      << r.output;

  // Room for the preferences and small files (16 blocks), not for the picture: no file is
  // left that passes for one, and "written" is never said.
  const fs::path shot = dir / "shot.png";
  r = Run("--frames 20 --screenshot '" + shot.string() + "'", 16);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("screenshot " + shot.string() + " could not be written: File too large"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("veyra-runner: no screenshot written to '" + shot.string() + "'"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("written to " + shot.string()), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(shot)) << "a half-written picture is removed";

  // No room at all: the run report's line is lost (the preferences too, said apart).
  const fs::path report = dir / "runs.jsonl";
  r = Run("--autopilot --autopilot-runs 1 --seconds 120 --seed 1 --run-report '" + report.string() + "'", 0);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("veyra-runner: the run report '" + report.string() + "' lost 1 of its 1 lines: File too large"),
            std::string::npos)
      << r.output;
}

TEST(ScreenshotFile, AWriteThatFailsIsAFailureAndAGoodOneIsWhole) {
  std::string why;
  EXPECT_FALSE(engine::WriteWholeFile("/dev/full", std::string(100000, 'x'), why));
  EXPECT_EQ(why, "No space left on device");

  const fs::path path = fs::temp_directory_path() / ("veyra-whole-" + std::to_string(::getpid()) + ".bin");
  why.clear();
  ASSERT_TRUE(engine::WriteWholeFile(path.string(), std::string(300000, 'y'), why)) << why;
  EXPECT_EQ(fs::file_size(path), 300000u);
  // Rewritten shorter: emptied first, not left with the old tail.
  ASSERT_TRUE(engine::WriteWholeFile(path.string(), "abc", why)) << why;
  EXPECT_EQ(fs::file_size(path), 3u);
  fs::remove(path);
}
