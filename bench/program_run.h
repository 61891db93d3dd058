// Running the program itself from a benchmark: its path beside the benchmark binary, and
// starting it (output discarded), headless or as a window on SDL's off-screen driver.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace bench {

/// build/bin/veyra-runner, next to this benchmark program.
inline std::string ProgramPath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "veyra-runner").string();
}

/// This process's environment, with SDL's off-screen video driver when `window`.
inline std::vector<std::string> ProgramEnvironment(bool window) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0) env.emplace_back(*e);
  if (window) env.emplace_back("SDL_VIDEODRIVER=offscreen");
  return env;
}

/// Pointers for exec: each string, then null.
inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

/// Starts `args` (args[0] the program) with its output discarded; 0 when it cannot start.
inline pid_t SpawnProgram(std::vector<std::string> args, bool window) {
  std::vector<char*> argv = Pointers(args);
  std::vector<std::string> env = ProgramEnvironment(window);
  std::vector<char*> envp = Pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

}  // namespace bench
