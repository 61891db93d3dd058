// Start-up: from starting the program to the main menu's first frame ("Initialize Menu" in
// the log), with the packaged settings, no network and a fresh data folder each time. The
// program runs headless, so what is timed is the work (reading assets, building scenes,
// starting the framework), not a display's frame pacing; each iteration is a new process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string ProgramPath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "veyra-runner").string();
}

// Seconds until `marker` appears in the program's output; negative when it never does.
double SecondsToMarker(const std::string& program, const std::string& dataDir, const std::string& marker) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> args = {program, "--headless", "--seconds", "30", "--seed", "1", "--data-dir", dataDir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  std::string seen;
  double seconds = -1;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(marker) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
    if (seen.size() > (1u << 20)) seen.erase(0, seen.size() - 4096);
  }
  kill(pid, SIGKILL);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return seconds;
}

void BM_StartupToMainMenu(benchmark::State& state) {
  const std::string program = ProgramPath();
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("veyra-startup-" + std::to_string(getpid()));
  int run = 0;
  for (auto _ : state) {
    const std::filesystem::path data = root / std::to_string(run++);
    std::filesystem::create_directories(data);
    const double s = SecondsToMarker(program, data.string(), "Initialize Menu");
    if (s < 0) {
      state.SkipWithError("the main menu never started (is the program built, are its scenes there?)");
      break;
    }
    state.SetIterationTime(s);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_StartupToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
