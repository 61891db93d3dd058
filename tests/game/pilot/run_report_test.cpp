// RunReport: one JSON line per ended run with every field, flushed at once; files it must
// not write (folders, pipes, devices, unwritable places) are refused when opening.
#include "game/pilot/run_report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/runner/run_summary.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace {

// Opens the file afresh on each call, so it sees only what the report has already handed to the
// system and not what still waits in a buffer.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The whole numbers all differ, so two fields written under each other's keys would show. The
// seconds carry a fourth decimal to test the rounding to 42.123.
RunSummary Sample() {
  RunSummary s;
  s.levelId = "GameplayMode";
  s.mode = "normal";
  s.seconds = 42.1234f;
  s.score = 512;
  s.highScore = 900;
  s.level = 3;
  s.coins = 17;
  s.oxygen = 4;
  s.boosts = 1;
  s.magnets = 2;
  s.modulesPassed = 31;
  s.cause = "hit";
  return s;
}

}  // namespace

TEST(RunReport, WritesOneFlushedLinePerEndedRunWithEveryField) {
  engine::testing::TempFolder folder;
  const std::string path = folder.File("runs.jsonl");
  { std::ofstream(path) << "an older report\n"; }
  engine::Engine engine;
  RunReport report;
  std::string error;
  ASSERT_TRUE(report.Open(path, error)) << error;
  report.Listen(engine);
  EXPECT_TRUE(Lines(path).empty()) << "a new report starts empty";

  RunSummary first = Sample();
  RunEvents::OnRunEnded().Invoke(first);
  ASSERT_EQ(Lines(path).size(), 1u) << "flushed before the next run";
  nlohmann::json line = nlohmann::json::parse(Lines(path)[0]);
  EXPECT_EQ(line, nlohmann::json::parse(R"({"level": "GameplayMode", "mode": "normal", "seconds": 42.123, "score": 512,
      "highScore": 900, "levelReached": 3, "coins": 17, "oxygen": 4, "boosts": 1, "magnets": 2,
      "modulesPassed": 31, "cause": "hit"})"));

  RunSummary second = Sample();
  second.mode = "vr";
  second.cause = "oxygen";
  second.levelId = "Bad\xff name";  // scene data is not trusted to be UTF-8
  RunEvents::OnRunEnded().Invoke(second);
  std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 2u);
  nlohmann::json next = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(next["mode"], "vr");
  EXPECT_EQ(next["cause"], "oxygen");
  EXPECT_EQ(report.linesWritten(), 2);

  report.Close();
  RunEvents::OnRunEnded().Invoke(first);
  EXPECT_EQ(Lines(path).size(), 2u) << "a closed report no longer listens";
  EXPECT_EQ(RunEvents::OnRunEnded().size(), 0u);

  // A report may outlive the engine it listened to (the program makes it first).
  RunReport outlives;
  ASSERT_TRUE(outlives.Open(folder.File("later.jsonl"), error)) << error;
  {
    engine::Engine brief;
    outlives.Listen(brief);
    engine::Engine::Scope in(brief);
    RunEvents::OnRunEnded().Invoke(first);
  }
  EXPECT_EQ(outlives.linesWritten(), 1);
  EXPECT_EQ(RunEvents::OnRunEnded().size(), 0u) << "each engine has its own listeners";
  outlives.Close();
}

TEST(RunReport, RefusesFoldersPipesDevicesAndUnwritablePlaces) {
  engine::testing::TempFolder folder;
  const std::string fifo = folder.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* fragment;
  };
  const Case cases[] = {
      {folder.Path(), "is not a regular file"},
      {fifo, "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {folder.File("missing/runs.jsonl"), "cannot be written: No such file or directory"},
      {"", "needs a file name"},
  };
  engine::Engine engine;
  for (const Case& c : cases) {
    RunReport report;
    std::string error;
    EXPECT_FALSE(report.Open(c.path, error)) << c.path;
    report.Listen(engine);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.path << " gave: " << error;
    if (!c.path.empty()) {
      EXPECT_NE(error.find(c.path), std::string::npos) << "the message names the file";
    }
    EXPECT_EQ(RunEvents::OnRunEnded().size(), 0u) << "a refused report does not listen";
  }
}

// A full disk, as the file-size limit makes one: every write past it fails (EFBIG).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_signal_)(int) = nullptr;
};

TEST(RunReport, CountsAndNamesTheLinesThatAFullDiskLost) {
  engine::testing::TempFolder folder;
  const std::string path = folder.File("runs.jsonl");
  engine::Engine engine;
  RunReport report;
  std::string error;
  ASSERT_TRUE(report.Open(path, error)) << error;
  report.Listen(engine);
  engine::Log::BeginCapture();
  RunEvents::OnRunEnded().Invoke(Sample());
  {
    // Room for less than the second line.
    FileSizeLimit full(static_cast<rlim_t>(RunReport::Line(Sample()).size() + 10));
    RunEvents::OnRunEnded().Invoke(Sample());
    RunEvents::OnRunEnded().Invoke(Sample());
  }
  engine::Log::EndCapture();
  EXPECT_EQ(report.linesWritten(), 1);
  EXPECT_EQ(report.linesFailed(), 2);
  EXPECT_EQ(report.error(), std::strerror(EFBIG));
  EXPECT_TRUE(engine::Log::CapturedContains("the run report '" + path + "' could not be written: " + std::strerror(EFBIG),
                                            engine::LogLevel::Error));
  report.Close();
  ASSERT_FALSE(Lines(path).empty());
  EXPECT_EQ(Lines(path)[0], RunReport::Line(Sample())) << "the line written before the disk filled is whole";
}
