// Options: the program's command line. Other parts of the program add options of their
// own through OptionHandlers (parsed in the same pass, listed in the same --help).
#pragma once
#include <cstdint>
#include <functional>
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
  std::string assetsDir;            ///< the assets folder (empty: VEYRA_ASSETS, else found)
  std::string logFile;
  std::optional<uint64_t> seed;
  std::string screenshot;                 ///< PNG written at exit (or at screenshotAt)
  std::optional<int64_t> screenshotAt;    ///< frame of the screenshot instead of the last one
  int width = 1280;                       ///< window (or headless render) width in points
  int height = 720;                       ///< window (or headless render) height in points
  bool fullScreen = false;                ///< start full screen
  bool vsync = true;                      ///< swaps in step with the display
  std::optional<float> dpi;               ///< screen density (usually 264)
  std::string controls;                   ///< desktop controls file (usually the shipped one)
  bool demo = false;                      ///< play the engine's demo scene behind the framework
  bool autopilot = false;                 ///< a player stand-in plays through input
  std::string autopilotLevel = "GameplayMode";  ///< the level the autopilot picks in the menu
  std::optional<int> autopilotRuns;       ///< runs before the autopilot leaves (unset: keeps playing)
  std::string autopilotMode = "normal";   ///< the mode the autopilot picks in the menu: "normal" or "vr"
  std::string autopilotSkill = "expert";  ///< how the autopilot flies: "expert" or "novice" (a first-time player)
  std::string runReport;                  ///< one JSON line per ended run into this file
  bool help = false;
  bool version = false;
  bool listLevels = false;                ///< print the menu's levels and their state, then exit
};

/// An option another part of the program adds. `parse` is called for an argument equal to
/// `name` with the arguments after it; it returns how many of those it used (its values),
/// or -1 after setting `error` (a message naming the option).
struct OptionHandler {
  /// The option as typed, e.g. "--profile".
  std::string name;
  /// One or more lines for --help, already indented like the others.
  std::string usage;
  std::function<int(const std::vector<std::string>& rest, std::string& error)> parse;
};

struct ParseResult {
  Options options;
  std::string error;  ///< empty when the command line was good
};

/// Parses `args` (without the program name); `extra` handlers take the options they name.
[[nodiscard]] ParseResult ParseOptions(const std::vector<std::string>& args, const std::vector<OptionHandler>& extra = {});
/// The --help text, with the extra handlers' lines after the program's own.
[[nodiscard]] std::string UsageText(const std::vector<OptionHandler>& extra = {});
[[nodiscard]] std::string VersionText();

}  // namespace app
