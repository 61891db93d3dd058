// Options: the program's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::optional<int64_t> frames;    ///< stop after this many frames
  std::optional<double> seconds;    ///< stop after this much clock time
  double fps = 60;                  ///< frame rate of the simulated clock (and the real loop's pace)
  std::string script;               ///< input timeline file
  std::string dataDir;              ///< preferences, logs, caches
  std::string logFile;
  std::optional<uint64_t> seed;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  ///< empty when the command line was good
};

[[nodiscard]] ParseResult ParseOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string UsageText();
[[nodiscard]] std::string VersionText();

}  // namespace app
