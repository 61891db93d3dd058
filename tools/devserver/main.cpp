// veyra-devserver: serves a folder as the dev content server until interrupted.
//
//   veyra-devserver --root DIR --port N [--host 127.0.0.1] [--fault [PREFIX=]FAULT]...
//                   [--no-control] [--quiet]
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/devserver/dev_server.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

constexpr const char* USAGE =
    "usage: veyra-devserver --root DIR --port N [--host 127.0.0.1] [--fault [PREFIX=]FAULT]...\n"
    "                       [--no-control] [--quiet]\n"
    "  FAULT: comma-separated delay:SECONDS, status:CODE, empty, garbage, drop, hang\n"
    "  --port 0 picks a free port; the first line printed names the address.\n";

int Fail(const std::string& text) {
  std::fprintf(stderr, "veyra-devserver: %s\n%s", text.c_str(), USAGE);
  return 2;
}

bool ParsePort(const std::string& text, int& port) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || end != text.c_str() + text.size() || value < 0 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

// Addresses only this machine can reach.
bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  devserver::DevServerOptions options;
  options.logRequests = true;
  bool havePort = false;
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

  if (options.controlEndpoint && !IsLoopback(options.host))
    std::fprintf(stderr,
                 "veyra-devserver: warning: the control endpoint (/_devserver/) answers everyone who can reach "
                 "%s: anyone may set faults; start with --no-control when others can reach it\n",
                 options.host.c_str());

  // A client that hangs up must not end the server.
  std::signal(SIGPIPE, SIG_IGN);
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
