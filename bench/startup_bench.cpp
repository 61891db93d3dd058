// Start-up: from starting the program to the main menu's first frame ("Initialize Menu" in
// the log), with the packaged settings, no network and a fresh data folder each time; each
// iteration is a new process. Two ways: headless (simulated clock: only the work of reading
// assets, building scenes and starting the framework; the framework's own waits pass at
// once) and a window on SDL's off-screen driver (real clock, rendering every frame: what a
// player waits for, the framework's real-time waits included).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/program_run.h"

namespace {

// Seconds until `marker` appears in the program's log file (flushed line by line, unlike a
// piped stdout); negative when the program ends without it.
double SecondsToMarker(const std::string& program, const std::string& dataDir, const std::string& marker, bool window) {
  const std::string logPath = dataDir + "/run.log";
  std::vector<std::string> args = {program, "--seconds", "30", "--seed", "1", "--data-dir", dataDir, "--log", logPath};
  if (!window) args.insert(args.begin() + 1, "--headless");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = bench::SpawnProgram(args, window);
  if (pid == 0) return -1;
  double seconds = -1;
  int status = 0;
  for (;;) {
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find(marker) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) return -1;  // ended without the menu
    usleep(2000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return seconds;
}

void BM_StartupToMainMenu(benchmark::State& state) {
  const std::string program = bench::ProgramPath();
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("veyra-startup-" + std::to_string(getpid()));
  int run = 0;
  for (auto _ : state) {
    const std::filesystem::path data = root / std::to_string(run++);
    std::filesystem::create_directories(data);
    const double s = SecondsToMarker(program, data.string(), "Initialize Menu", state.range(0) == 1);
    if (s < 0) {
      state.SkipWithError("the main menu never started (is the program built, are its scenes there?)");
      break;
    }
    state.SetIterationTime(s);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
// Argument 0: headless; 1: window on the off-screen driver.
BENCHMARK(BM_StartupToMainMenu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
