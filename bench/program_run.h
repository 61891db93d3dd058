// Running the program itself from a benchmark: its path beside the benchmark binary and the
// environment for a window on SDL's off-screen driver.
#pragma once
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

}  // namespace bench
