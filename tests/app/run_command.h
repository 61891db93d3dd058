// Runs a shell command (the built program, usually) and keeps its exit code and its
// standard output and error together, as a user at a terminal sees them.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace app::testing {

struct RunResult {
  int exitCode;
  std::string output;
};

inline RunResult RunCommand(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return {-1, ""};
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace app::testing
