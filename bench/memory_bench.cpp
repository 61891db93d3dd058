// Memory over a long headless autopilot session: the peak resident size of a 5-minute and
// of a 60-minute session (game time; headless runs as fast as it can). Equal peaks mean
// nothing grows from minute 5 to minute 60. Each figure is one process; the time reported
// is the real time the session took. The peak is the program's own high-water mark
// (VmHWM), read while it runs: the rusage of a spawned child would also count this
// benchmark process's size, which the child's figure inherits across exec.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/program_run.h"

namespace {

// The process's resident high-water mark in kB (VmHWM in /proc/PID/status), 0 when gone.
long HighWaterKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

void BM_AutopilotSessionPeakMemory(benchmark::State& state) {
  const std::string program = bench::ProgramPath();
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("veyra-memory-" + std::to_string(getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::vector<std::string> args = {program, "--headless", "--autopilot", "--seed", "5",
                                     "--seconds", std::to_string(state.range(0) * 60), "--data-dir", data.string(),
                                     "--run-report", (data / "runs.jsonl").string()};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = bench::SpawnProgram(args, false);
    if (pid == 0) {
      state.SkipWithError("the program could not be started");
      break;
    }
    int status = 0;
    long peakKb = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      peakKb = std::max(peakKb, HighWaterKb(pid));
      usleep(20000);
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the session did not end cleanly");
      break;
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}
// Argument: game minutes.
BENCHMARK(BM_AutopilotSessionPeakMemory)->Arg(5)->Arg(60)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
