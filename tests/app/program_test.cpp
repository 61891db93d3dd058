// Runs the built program as a user would, headless, and checks what it leaves behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Binary() {
  const char* dir = std::getenv("VEYRA_BIN_DIR");
  return std::string(dir ? dir : "build/bin") + "/veyra-runner";
}

struct RunResult {
  int exitCode;
  std::string output;
};

RunResult RunProgram(const std::string& args) {
  std::string cmd = "'" + Binary() + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, ""};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("veyra-program-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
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
  EXPECT_NE(ReadFile(dir / "prefs.json").find("demo.runs"), std::string::npos);
  std::string log = ReadFile(dir / "run.log");
  EXPECT_NE(log.find("I [app] "), std::string::npos) << "log lines carry a level and a tag";

  RunResult second = RunProgram("--headless --frames 10 --data-dir '" + dir.string() + "'");
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_NE(second.output.find("run 2 in this data folder"), std::string::npos) << second.output;
}

TEST_F(ProgramTest, SameSeedAndScriptGiveTheSameRun) {
  std::string script = (dir / "steer.input").string();
  std::ofstream(script) << "at 0.5 key down RightArrow\nat 1.5 key up RightArrow\nat 2 tilt -0.5 0 -0.8\n";
  std::string args = "--headless --seconds 4 --seed 11 --script '" + script + "' --data-dir '" + dir.string() + "'";
  RunResult a = RunProgram(args);
  RunResult b = RunProgram(args);
  ASSERT_EQ(a.exitCode, 0) << a.output;
  auto tail = [](const std::string& s) { return s.substr(s.find("t=1.0s")); };
  EXPECT_EQ(tail(a.output), tail(b.output));
  EXPECT_EQ(a.output.find("jet.x=0.00", a.output.find("t=2.0s")), std::string::npos) << "the script steered the jet";
}

TEST_F(ProgramTest, BadArgumentsAndBadScriptsExitWithCodeTwo) {
  RunResult bad = RunProgram("--frames banana");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("--frames needs a whole number"), std::string::npos);
  std::string script = (dir / "bad.input").string();
  std::ofstream(script) << "at 1 key down NoSuchKey\n";
  RunResult badScript = RunProgram("--headless --frames 5 --script '" + script + "' --data-dir '" + dir.string() + "'");
  EXPECT_EQ(badScript.exitCode, 2) << badScript.output;
  EXPECT_NE(badScript.output.find("bad.input"), std::string::npos) << badScript.output;
  RunResult help = RunProgram("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
}
