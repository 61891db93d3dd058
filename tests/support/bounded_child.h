// Runs a piece of a test in a child process with a time and memory bound, so a reader that
// wrongly blocks (on a FIFO) or reads without end (/dev/zero) fails the test instead of
// hanging it or eating the machine's memory.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <ostream>

namespace engine::testing {

/// How a bounded child ended.
enum class ChildEnd { Passed, Failed, TimedOut, Crashed };

inline const char* ChildEndName(ChildEnd end) {
  switch (end) {
    case ChildEnd::Passed: return "passed";
    case ChildEnd::Failed: return "failed";
    case ChildEnd::TimedOut: return "timed out (blocked or read without end)";
    case ChildEnd::Crashed: return "crashed";
  }
  return "?";
}

/// Lets test failures print the name instead of the bytes.
inline void PrintTo(ChildEnd end, std::ostream* os) { *os << ChildEndName(end); }

/// Runs `body` in a child: Passed when it answers true, Failed when false, TimedOut when it
/// is still running after `seconds` (SIGALRM ends it), Crashed on any other signal. Outside
/// the address sanitizer, the child's address space is also capped at `memoryLimitBytes`.
inline ChildEnd RunBoundedChild(const std::function<bool()>& body, unsigned seconds = 10,
                                unsigned long long memoryLimitBytes = 1ull << 30) {
  const pid_t pid = ::fork();
  if (pid < 0) return ChildEnd::Crashed;
  if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = memoryLimitBytes;
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)memoryLimitBytes;
#endif
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(seconds);
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? ChildEnd::Passed : ChildEnd::Failed;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return ChildEnd::TimedOut;
  return ChildEnd::Crashed;
}

}  // namespace engine::testing
