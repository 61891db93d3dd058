// veyra-devserver: serves a folder as the dev content server until interrupted.
//
//   veyra-devserver --root DIR --port N [--host 127.0.0.1] [--fault [PREFIX=]FAULT]...
//                   [--request-log FILE] [--no-control] [--quiet]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/devserver/dev_server.h"

namespace {

// Runs DevServer as a command-line program. The arguments are gathered into options and a list of
// faults, which are set before Start so that the first request already meets them. The main thread
// then polls this flag until SIGINT or SIGTERM sets it, and stops the server. The exit code is 2
// for bad arguments, 1 when the server cannot start and 0 otherwise.
std::atomic<bool> g_stop{false};

// Only sets the flag: Stop() locks and joins threads, which must not happen inside a signal
// handler.
void OnSignal(int) { g_stop = true; }

constexpr const char* USAGE =
    "usage: veyra-devserver --root DIR --port N [--host 127.0.0.1] [--fault [PREFIX=]FAULT]...\n"
    "                       [--request-log FILE] [--no-control] [--quiet]\n"
    "  FAULT: comma-separated delay:SECONDS, status:CODE, empty, garbage, drop, hang,\n"
    "         drip:BYTES_PER_SECOND, truncate:BYTES, length:BYTES|+BYTES|-BYTES\n"
    "  --request-log FILE: one tab-separated line per request (method, target, status,\n"
    "         bytes, end, seconds), flushed per line; the file is replaced\n"
    "  --port 0 picks a free port; the first line printed names the address.\n";

int Fail(const std::string& text) {
  std::fprintf(stderr, "veyra-devserver: %s\n%s", text.c_str(), USAGE);
  return 2;
}

bool ParsePort(const std::string& text, int& port) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test, since strtol would return 0 with end at the start, which looks
  // like a valid port 0. A number too big for long is clamped and then fails the range check.
  if (text.empty() || end != text.c_str() + text.size() || value < 0 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

// What a path that is not a regular file is ("a folder"); "" for a regular file or none.
std::string NotAFileKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  if (S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a pipe (FIFO)";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a regular file";
}

// The request log file: lines written whole, one write each, by any server thread; a
// failing write is said on stderr once until writing works again.
class RequestLog {
 public:
  // Opens (replacing) `path`; false with `error` set when it is not a regular file or cannot
  // be opened. Never blocks on a FIFO put in its place meanwhile.
  bool Open(const std::string& path, std::string& error) {
    path_ = path;
    const std::string kind = NotAFileKind(path);
    if (!kind.empty()) {
      error = "--request-log '" + path + "' is " + kind + ", not a regular file";
      return false;
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) {
      error = "cannot open --request-log '" + path + "': " + std::strerror(errno);
      return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      error = "--request-log '" + path + "' is not a regular file";
      return false;
    }
    ::fcntl(fd_, F_SETFL, O_APPEND);  // a regular file: blocking writes
    return true;
  }

  ~RequestLog() {
    if (fd_ >= 0) ::close(fd_);
  }

  void Write(const std::string& text) {
    const std::string line = text + "\n";
    std::lock_guard<std::mutex> lock(mutex_);
    size_t done = 0;
    int cause = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        cause = n < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<size_t>(n);
    }
    if (done == line.size()) {
      if (failing_) std::fprintf(stderr, "veyra-devserver: writing the request log '%s' works again\n", path_.c_str());
      failing_ = false;
      return;
    }
    if (!failing_)
      std::fprintf(stderr, "veyra-devserver: cannot write the request log '%s': %s (requests go on being served)\n",
                   path_.c_str(), std::strerror(cause));
    failing_ = true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  std::mutex mutex_;
  bool failing_ = false;
};

// Addresses only this machine can reach.
bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  devserver::DevServerOptions options;
  options.logRequests = true;
  bool havePort = false;
  std::string requestLogPath;
  std::vector<std::pair<std::string, devserver::Fault>> faults;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", USAGE);
      return 0;
    } else if (arg == "--root") {
      if (!value(options.root)) return Fail("--root needs a folder");
    } else if (arg == "--port") {
      if (!value(text) || !ParsePort(text, options.port)) return Fail("--port needs a number 0..65535");
      havePort = true;
    } else if (arg == "--host") {
      if (!value(options.host) || options.host.empty()) return Fail("--host needs an address");
    } else if (arg == "--fault") {
      std::string prefix;
      devserver::Fault fault;
      if (!value(text) || !devserver::ParsePrefixedFault(text, prefix, fault)) return Fail("bad --fault: " + text);
      faults.emplace_back(prefix, fault);
    } else if (arg == "--request-log") {
      if (!value(requestLogPath) || requestLogPath.empty()) return Fail("--request-log needs a file");
    } else if (arg == "--no-control") {
      options.controlEndpoint = false;
    } else if (arg == "--quiet") {
      options.logRequests = false;
    } else {
      return Fail("unknown argument: " + arg);
    }
  }
  if (options.root.empty()) return Fail("--root is required");
  if (!havePort) return Fail("--port is required");

  RequestLog requestLog;
  if (!requestLogPath.empty()) {
    std::string error;
    if (!requestLog.Open(requestLogPath, error)) {
      std::fprintf(stderr, "veyra-devserver: %s\n", error.c_str());
      return 2;
    }
    options.onRequest = [&requestLog](const devserver::RequestRecord& record) { requestLog.Write(record.ToLogLine()); };
  }

  if (options.controlEndpoint && !IsLoopback(options.host))
    std::fprintf(stderr,
                 "veyra-devserver: warning: the control endpoint (/_devserver/) answers everyone who can reach "
                 "%s: anyone may set faults; start with --no-control when others can reach it\n",
                 options.host.c_str());

  // A client that hangs up must not end the server.
  std::signal(SIGPIPE, SIG_IGN);
  // A request log past the file size limit fails its writes (and says so) instead.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  devserver::DevServer server(options);
  for (const auto& [prefix, fault] : faults) server.SetFault(prefix, fault);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "veyra-devserver: %s\n", error.c_str());
    return 1;
  }
  std::printf("serving %s on %s\n", server.Root().c_str(), server.BaseUrl().c_str());
  for (const auto& [prefix, fault] : server.Faults()) std::printf("fault %s %s\n", prefix.c_str(), fault.ToString().c_str());
  std::fflush(stdout);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
