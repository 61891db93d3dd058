// Memory over a long headless autopilot session: the peak resident size of a 5-minute and
// of a 60-minute session (game time; headless runs as fast as it can). Equal peaks mean
// nothing grows from minute 5 to minute 60. Each figure is one process; the time reported
// is the real time the session took.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <vector>

#include "bench/program_run.h"

namespace {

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
    std::vector<char*> argv = bench::Pointers(args);
    std::vector<std::string> env = bench::ProgramEnvironment(false);
    std::vector<char*> envp = bench::Pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      state.SkipWithError("the program could not be started");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the session did not end cleanly");
      break;
    }
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}
// Argument: game minutes.
BENCHMARK(BM_AutopilotSessionPeakMemory)->Arg(5)->Arg(60)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
