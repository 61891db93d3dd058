#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

bool ParseInt(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

std::string VersionText() { return "veyra-runner 0.1.0"; }

std::string UsageText() {
  return "usage: veyra-runner [options]\n"
         "\n"
         "  --headless        no window: simulated clock, scripted input, runs as fast as it can\n"
         "  --frames N        stop after N frames\n"
         "  --seconds S       stop after S seconds of clock time (headless default: 10)\n"
         "  --fps F           frame rate of the simulated clock (default 60)\n"
         "  --script FILE     input timeline (format: docs/input-script.md)\n"
         "  --data-dir DIR    folder for preferences, logs and caches\n"
         "                    (default: $XDG_DATA_HOME/veyra-runner or ~/.local/share/veyra-runner)\n"
         "  --log FILE        write every log line to FILE\n"
         "  --seed N          seed of the random numbers (a run with a seed repeats exactly)\n"
         "  --help            this text\n"
         "  --version         the program's version\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frames") {
      int64_t n = 0;
      if (!value(v)) return r;
      if (!ParseInt(v, n) || n < 0) return r.error = "--frames needs a whole number of frames (0 or more), not '" + v + "'", r;
      o.frames = n;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v)) return r;
      if (!ParseDouble(v, s) || s < 0) return r.error = "--seconds needs a number of seconds (0 or more), not '" + v + "'", r;
      o.seconds = s;
    } else if (a == "--fps") {
      double f = 0;
      if (!value(v)) return r;
      if (!ParseDouble(v, f) || f < 1 || f > 1000) return r.error = "--fps needs a frame rate from 1 to 1000, not '" + v + "'", r;
      o.fps = f;
    } else if (a == "--seed") {
      int64_t n = 0;
      if (!value(v)) return r;
      if (!ParseInt(v, n) || n < 0) return r.error = "--seed needs a whole number (0 or more), not '" + v + "'", r;
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--script") {
      if (!value(o.script)) return r;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
      if (o.dataDir.empty()) return r.error = "--data-dir needs a folder", r;
    } else if (a == "--log") {
      if (!value(o.logFile)) return r;
      if (o.logFile.empty()) return r.error = "--log needs a file", r;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  return r;
}

}  // namespace app
