// Runs the built program as a user would, headless, and checks what it leaves behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

#include <stb_image.h>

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

// `prefix` goes before the program (an `env ...` to change its environment).
RunResult RunProgram(const std::string& args, const std::string& prefix = "") {
  std::string cmd = prefix + "'" + Binary() + "' " + args + " 2>&1";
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

namespace {

struct Png {
  int width = 0, height = 0;
  std::set<uint32_t> colours;  // distinct RGB values
};

Png ReadPng(const fs::path& p) {
  Png png;
  int n = 0;
  unsigned char* px = stbi_load(p.string().c_str(), &png.width, &png.height, &n, 4);
  if (!px) return png;
  for (int i = 0; i < png.width * png.height; ++i)
    png.colours.insert(uint32_t(px[i * 4]) << 16 | uint32_t(px[i * 4 + 1]) << 8 | px[i * 4 + 2]);
  stbi_image_free(px);
  return png;
}

}  // namespace

TEST_F(ProgramTest, WindowRunWritesAScreenshotOfTheScene) {
  fs::path shot = dir / "out.png";
  RunResult r = RunProgram("--frames 120 --screenshot '" + shot.string() + "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(", window,"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("screenshot of frame 120"), std::string::npos) << r.output;
  Png png = ReadPng(shot);
  EXPECT_EQ(png.width, 1280);
  EXPECT_EQ(png.height, 720);
  // Fogged water, a lit jet, rings and orbs: far more than a cleared screen's one colour.
  EXPECT_GT(png.colours.size(), 50u) << "the picture is blank";
}

TEST_F(ProgramTest, HeadlessRunRendersOffScreenOnlyForAScreenshot) {
  fs::path shot = dir / "frame10.png";
  RunResult r = RunProgram("--headless --frames 30 --size 320x200 --screenshot '" + shot.string() + "' --screenshot-at 10 --data-dir '" +
                           dir.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("rendering off screen"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ended after 30 frames"), std::string::npos) << r.output;
  Png png = ReadPng(shot);
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  EXPECT_GT(png.colours.size(), 10u);

  RunResult late = RunProgram("--headless --frames 5 --screenshot '" + (dir / "never.png").string() +
                              "' --screenshot-at 50 --data-dir '" + dir.string() + "'");
  EXPECT_EQ(late.exitCode, 1) << late.output;
  EXPECT_NE(late.output.find("ended before that frame"), std::string::npos) << late.output;
  EXPECT_FALSE(fs::exists(dir / "never.png"));
}

TEST_F(ProgramTest, WithoutADisplayTheWindowRunSaysSoInsteadOfHidingOffScreen) {
  RunResult r = RunProgram("--frames 5 --data-dir '" + dir.string() + "'", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, BadDesktopControlsFileExitsWithCodeTwo) {
  std::string controls = (dir / "controls.json").string();
  std::ofstream(controls) << R"({"tilt": {"speed": "fast"}})";
  RunResult r = RunProgram("--frames 5 --controls '" + controls + "' --data-dir '" + dir.string() + "'");
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("controls.json: tilt.speed: must be a number"), std::string::npos) << r.output;
}

TEST_F(ProgramTest, TheFrameworkStartsFromTheBootSceneAndCountsRuns) {
  std::string args = "--headless --frames 240 --dump-settings --data-dir '" + dir.string() + "'";
  RunResult first = RunProgram(args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("Loaded scene 'Boot'"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("InitAfterSettings"), std::string::npos);
  EXPECT_NE(first.output.find("Loaded scene 'Start'"), std::string::npos) << "the ready action opens the start scene";
  EXPECT_NE(first.output.find("demo scene, run 1"), std::string::npos) << "the start scene holds the demo";
  EXPECT_NE(first.output.find("profile: desktop-linux"), std::string::npos) << "--dump-settings lists the profile";
  EXPECT_EQ(first.output.find("sim-desktop-sdk-key"), std::string::npos) << "SDK keys are printed masked";
  ASSERT_EQ(RunProgram(args).exitCode, 0);
  std::string prefs = ReadFile(dir / "prefs.json");
  EXPECT_NE(prefs.find("\"[veyra].boots\": {\n   \"int\": 2"), std::string::npos) << prefs;
  EXPECT_TRUE(fs::exists(dir / "analytics.jsonl"));

  RunResult badProfile = RunProgram("--headless --frames 5 --profile no-such-profile --data-dir '" + dir.string() + "'");
  EXPECT_NE(badProfile.exitCode, 0) << badProfile.output;
  EXPECT_NE(badProfile.output.find("no-such-profile"), std::string::npos) << badProfile.output;
}

TEST_F(ProgramTest, ATerminateSignalEndsTheRunCleanlyAndKeepsThePreferences) {
  std::string cmd = "'" + Binary() + "' --headless --seconds 100000 --data-dir '" + dir.string() + "' >'" +
                    (dir / "out.txt").string() + "' 2>&1 & pid=$!; sleep 1; kill -TERM $pid; wait $pid; echo $? >'" +
                    (dir / "code.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "code.txt"), "0\n") << ReadFile(dir / "out.txt");
  std::string out = ReadFile(dir / "out.txt");
  EXPECT_NE(out.find("stop requested"), std::string::npos) << out;
  EXPECT_NE(out.find("ended after"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "prefs.json").find("[veyra].boots"), std::string::npos) << "the run's preferences were saved";
}
