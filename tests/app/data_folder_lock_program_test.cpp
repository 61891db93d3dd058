// One program at a time on a data folder: a second start on a folder in use says so and
// exits 1 before reading or writing anything there, so the first one's preferences (its
// boot count, its high score) stay as it stores them; the lock dies with its holder, even on
// kill -9. --list-levels only reads: it takes no lock, works beside a game on the same
// folder, and creates nothing, not even a missing folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/run_command.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using app::testing::Binary;
using app::testing::RunResult;

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program running beside the test, its output into a file; killed outright if the test
// leaves it running.
class Background {
 public:
  Background(const std::string& args, fs::path output) : output_(std::move(output)) {
    const std::string command = "exec " + Quote(Binary()) + " " + args + " >" + Quote(output_) + " 2>&1";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    if (::posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
  }
  ~Background() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }
  [[nodiscard]] std::string Output() const { return ReadFile(output_); }
  /// Waits up to `seconds` until `done` holds; false if it did not or the program ended.
  template <typename Done>
  bool WaitFor(Done done, double seconds = 120) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      if (pid_ <= 0 || ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  /// Sends `signal` and returns the exit code (-1: ended by a signal).
  int Stop(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  fs::path output_;
  pid_t pid_ = -1;
};

// The stored int under `key` in a preferences file, or -1.
long StoredInt(const fs::path& prefs, const std::string& key) {
  nlohmann::json doc = nlohmann::json::parse(ReadFile(prefs), nullptr, false);
  if (!doc.is_object() || !doc["values"].contains(key)) return -1;
  return doc["values"][key].value("int", -1L);
}

// The best highScore the run report's lines announced, or -1.
long BestReported(const fs::path& report) {
  std::ifstream in(report);
  long best = -1;
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("highScore")) best = std::max(best, j["highScore"].get<long>());
  }
  return best;
}

// The log says the menu is up: the program has read its preferences and counted its boot.
bool AtTheMenu(const fs::path& log) { return ReadFile(log).find("Initialize Menu") != std::string::npos; }

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(fs::relative(e.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each entry with its size and time of change: what a writer into the folder would alter.
std::vector<std::string> Snapshot(const fs::path& folder) {
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::error_code ec;
    const auto size = e.is_regular_file(ec) ? e.file_size(ec) : 0;
    entries.push_back(fs::relative(e.path(), folder).string() + " " + std::to_string(size) + " " +
                      std::to_string(e.last_write_time(ec).time_since_epoch().count()));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Waits (up to 30 s) until a running program has stopped changing the folder, as a game
// idling in its menu does once its start-up has stored what it stores.
std::vector<std::string> Settled(const fs::path& folder) {
  std::vector<std::string> last = Snapshot(folder);
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<std::string> now = Snapshot(folder);
    if (now == last) break;
    last = std::move(now);
  }
  return last;
}

class DataFolderLockProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = app::testing::FreshTestFolder("veyra-lock");
    data = dir / "data";
  }
  void TearDown() override { fs::remove_all(dir); }
  // A headless game that goes on until stopped.
  std::string Endless(const std::string& extra = "") const {
    return "--headless --seconds 1000000 --data-dir " + Quote(data) + " " + extra;
  }
  RunResult Run(const std::string& args) const { return app::testing::RunCommand("timeout -s KILL 60 " + Quote(Binary()) + " " + args); }
  [[nodiscard]] std::string InUse(pid_t holder) const {
    return "veyra-runner: the data folder '" + data.string() + "' is in use by another veyra-runner (process " +
           std::to_string(holder) + "): quit that one first, or give this one another folder with --data-dir\n";
  }
  fs::path dir, data;
};

}  // namespace

// Both would read prefs.json at start and write it whole at the end: the last to quit wins.
TEST_F(DataFolderLockProgramTest, ASecondProgramOnAFolderInUseExitsOneAndTheFirstKeepsItsPreferences) {
  const fs::path report = dir / "runs.jsonl";
  Background first(Endless("--autopilot --seed 11 --run-report " + Quote(report)), dir / "first.txt");
  ASSERT_GT(first.pid(), 0);
  ASSERT_TRUE(first.WaitFor([&] { return BestReported(report) >= 0; })) << "a run ended:\n" << first.Output();

  for (const char* mode : {"--headless --frames 120", "--headless --autopilot --seed 3 --frames 600", "--frames 60", "--headless --frames 120 --dump-settings"}) {
    SCOPED_TRACE(mode);
    RunResult second = Run(std::string(mode) + " --data-dir " + Quote(data) + " --log " + Quote(data / "second.log"));
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_EQ(second.output, InUse(first.pid()));
    EXPECT_FALSE(fs::exists(data / "second.log")) << "the refused program wrote into the folder";
  }
  ASSERT_EQ(first.Stop(SIGTERM), 0) << first.Output();
  const long best = BestReported(report);
  EXPECT_EQ(StoredInt(data / "prefs.json", "[veyra].boots"), 1) << ReadFile(data / "prefs.json");
  EXPECT_EQ(StoredInt(data / "prefs.json", "highScore"), best) << ReadFile(data / "prefs.json");

  // Once the first has quit, the folder is free again and the next start counts on from it.
  RunResult next = Run("--headless --frames 240 --data-dir " + Quote(data));
  ASSERT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(StoredInt(data / "prefs.json", "[veyra].boots"), 2) << ReadFile(data / "prefs.json");
  EXPECT_EQ(StoredInt(data / "prefs.json", "highScore"), best);
}

// The kernel drops the lock with its process: a game killed outright blocks nobody after it.
TEST_F(DataFolderLockProgramTest, ALockHeldByAKilledProgramDoesNotBlockTheNextStart) {
  Background first(Endless("--log " + Quote(dir / "first.log")), dir / "first.txt");
  ASSERT_GT(first.pid(), 0);
  ASSERT_TRUE(first.WaitFor([&] { return AtTheMenu(dir / "first.log"); })) << first.Output();
  RunResult refused = Run("--headless --frames 30 --data-dir " + Quote(data));
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  EXPECT_EQ(refused.output, InUse(first.pid()));

  EXPECT_EQ(first.Stop(SIGKILL), -1);
  ASSERT_TRUE(fs::exists(data / "veyra-runner.lock")) << "the dead program's lock file is still there";
  RunResult next = Run("--headless --frames 240 --data-dir " + Quote(data));
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(next.output.find("in use"), std::string::npos) << next.output;
  EXPECT_EQ(StoredInt(data / "prefs.json", "[veyra].boots"), 2) << ReadFile(data / "prefs.json");
}

// Listing only reads, so it runs beside a game on the same folder and leaves it as it is.
TEST_F(DataFolderLockProgramTest, ListingLevelsWorksWhileAGameHoldsTheFolderAndCreatesNothing) {
  Background game(Endless("--log " + Quote(dir / "game.log")), dir / "game.txt");
  ASSERT_GT(game.pid(), 0);
  ASSERT_TRUE(game.WaitFor([&] { return AtTheMenu(dir / "game.log"); })) << game.Output();
  const std::vector<std::string> before = Settled(data);
  RunResult listed = Run("--list-levels --data-dir " + Quote(data));
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  EXPECT_EQ(listed.output.rfind("GameplayMode\tReef Runner\tfree\topen\n", 0), 0u) << listed.output;
  EXPECT_NE(listed.output.find("ExperienceWreck\tShip Wreck\tlocked\t"), std::string::npos) << listed.output;
  EXPECT_EQ(Snapshot(data), before);
  EXPECT_EQ(ReadFile(data / "veyra-runner.lock"), std::to_string(game.pid()) + "\n") << "the game's lock file is its own";
  EXPECT_EQ(game.Stop(SIGTERM), 0) << game.Output();
}

// A folder that does not exist yet lists what a fresh install has, and is not made: neither
// one named by --data-dir (nor its parents) nor the default under $XDG_DATA_HOME.
TEST_F(DataFolderLockProgramTest, ListingLevelsOfAMissingFolderCreatesNothing) {
  const std::string fresh =
      "GameplayMode\tReef Runner\tfree\topen\n"
      "ExperienceReef\tCoral Reef\tfree\topen\n"
      "ExperienceKelp\tKelp Forest\tfree\topen\n"
      "ExperienceDeep\tThe Deep\tlocked\tlocked\n"
      "ExperienceWreck\tShip Wreck\tlocked\tlocked\n";
  fs::create_directories(dir / "xdg");
  struct Case {
    const char* name;
    std::string command;
  } cases[] = {
      {"--data-dir", Quote(Binary()) + " --list-levels --data-dir " + Quote(dir / "missing" / "deeper")},
      {"XDG_DATA_HOME", "env XDG_DATA_HOME=" + Quote(dir / "xdg") + " " + Quote(Binary()) + " --list-levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = app::testing::RunCommand(c.command);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, fresh);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"xdg"});
  }
}
