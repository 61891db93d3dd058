// Kills a process in the middle of its saves, again and again, and checks that what is
// left on disk is always one whole generation of values. Real sleeps only vary the moment
// of the kill; nothing here asserts on time.
#include "platform/engine/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/log.h"
#include "tests/support/temp_folder.h"

using engine::Log;
using engine::PrefsStore;
using engine::testing::TempFolder;

namespace {

constexpr int KEYS_PER_TYPE = 300;

std::string IntKey(int i) { return "int/\"" + std::to_string(i) + "\""; }
std::string FloatKey(int i) { return "float/[veyra]." + std::to_string(i); }
std::string StringKey(int i) { return "string/line\n" + std::to_string(i); }
std::string ExtraKey(int j) { return "extra/" + std::to_string(j); }
int ExtraCount(int generation) { return generation % 7; }  // the key set changes too

int IntValue(int generation, int i) { return generation * 10007 + i; }
float FloatValue(int generation, int i) { return static_cast<float>(generation) + static_cast<float>(i) * 0.25f; }
std::string StringValue(int generation, int i) {
  return "gen " + std::to_string(generation) + " \"item\" " + std::to_string(i) + " — ünï 🐟 padding padding";
}

// One generation: every value is derived from the number, so any mix of two is visible.
void WriteGeneration(PrefsStore& store, int generation) {
  store.SetInt("generation", generation);
  for (int i = 0; i < KEYS_PER_TYPE; ++i) {
    store.SetInt(IntKey(i), IntValue(generation, i));
    store.SetFloat(FloatKey(i), FloatValue(generation, i));
    store.SetString(StringKey(i), StringValue(generation, i));
  }
  for (int j = 0; j < 7; ++j) {
    if (j < ExtraCount(generation)) store.SetInt(ExtraKey(j), generation);
    else store.DeleteKey(ExtraKey(j));
  }
}

// Empty when the store holds exactly one whole generation `generation`, else what is wrong.
std::string CheckGeneration(const PrefsStore& store, int generation) {
  if (generation == 0) return store.Count() == 0 ? "" : "values without a generation";
  const std::size_t expected = 1 + 3 * KEYS_PER_TYPE + static_cast<std::size_t>(ExtraCount(generation));
  if (store.Count() != expected) return "has " + std::to_string(store.Count()) + " keys";
  for (int i = 0; i < KEYS_PER_TYPE; ++i) {
    if (store.GetInt(IntKey(i), -1) != IntValue(generation, i)) return "wrong " + IntKey(i);
    if (store.GetFloat(FloatKey(i), -1.0f) != FloatValue(generation, i)) return "wrong " + FloatKey(i);
    if (store.GetString(StringKey(i)) != StringValue(generation, i)) return "wrong " + StringKey(i);
  }
  for (int j = 0; j < ExtraCount(generation); ++j)
    if (store.GetInt(ExtraKey(j), -1) != generation) return "wrong " + ExtraKey(j);
  return "";
}

// The child: continues from the stored generation and saves new ones until it is killed.
[[noreturn]] void SaveForever(const std::string& file, int reportFd) {
  Log::SetConsoleEnabled(false);
  PrefsStore store(file);
  int generation = store.GetInt("generation", 0);
  for (;;) {
    ++generation;
    WriteGeneration(store, generation);
    if (!store.Save()) ::_exit(3);
    if (::write(reportFd, &generation, sizeof generation) != sizeof generation) ::_exit(4);
  }
}

// Kills and reaps the child if a failed assertion leaves the round early.
struct ChildGuard {
  pid_t pid = 0;
  int readFd = -1;
  ~ChildGuard() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (readFd >= 0) ::close(readFd);
  }
};

TEST(PrefsCrash, AKilledSaveLeavesOneWholeGeneration) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string file = folder.File("prefs.json");
  constexpr int ROUNDS = 20;
  int lastGeneration = 0;
  int roundsKilledMidSave = 0;

  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForever(file, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    ChildGuard guard{child, pipeFds[0]};

    // Let a few saves complete, then kill at a point of the save cycle that moves from
    // round to round (a fraction of the cycle just seen), so kills land in every step.
    const int savesFirst = 2 + round % 3;
    int reported = 0;
    double firstReport = 0, lastReport = 0;
    for (int seen = 0; seen < savesFirst; ++seen) {
      ASSERT_EQ(::read(pipeFds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported))
          << "the child stopped saving";
      lastReport = engine::Clock::SteadyNow();
      if (seen == 0) firstReport = lastReport;
    }
    const double cycle = (lastReport - firstReport) / (savesFirst - 1);
    const double phase = std::fmod(round * 0.382, 1.0);
    ::usleep(static_cast<useconds_t>(cycle * phase * 1e6));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    guard.pid = 0;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed on its own: " << status;

    bool tempLeft = false;
    for (const auto& name : folder.Entries()) tempLeft |= name.find(".tmp-") != std::string::npos;
    roundsKilledMidSave += tempLeft ? 1 : 0;

    Log::BeginCapture();
    PrefsStore fresh(file);
    const int generation = fresh.GetInt("generation", 0);
    EXPECT_GE(generation, reported) << "a completed save is never lost";
    EXPECT_GE(generation, lastGeneration);
    EXPECT_EQ(CheckGeneration(fresh, generation), "") << "generation " << generation;
    EXPECT_FALSE(Log::CapturedContains("damaged")) << "a killed save never damages the file";
    Log::EndCapture();
    for (const auto& name : folder.Entries())
      EXPECT_TRUE(name == "prefs.json") << "left in the folder after loading: " << name;

    // The next start still loads the same whole generation.
    PrefsStore again(file);
    EXPECT_EQ(again.GetInt("generation", 0), generation);
    EXPECT_EQ(CheckGeneration(again, generation), "");
    lastGeneration = generation;
  }
  // How often a kill caught the temporary file depends on the machine; report, don't assert.
  RecordProperty("roundsKilledMidSave", roundsKilledMidSave);
  std::printf("kills that caught a temporary file: %d of %d rounds; last generation %d\n", roundsKilledMidSave, ROUNDS,
              lastGeneration);
}

}  // namespace
