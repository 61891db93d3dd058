// Runs a shell command (the built program, usually) and keeps its exit code and its
// standard output and error together, as a user at a terminal sees them.
#pragma once
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

/// The built program: $VEYRA_BIN_DIR/veyra-runner, else build/bin/veyra-runner.
inline std::string Binary() {
  const char* dir = std::getenv("VEYRA_BIN_DIR");
  return std::string(dir ? dir : "build/bin") + "/veyra-runner";
}

/// A new, empty folder for the running test, named by `prefix`, the process and the test.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace app::testing
