#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// Accepts base-10 text only when strtoll consumes all of it: "12" gives 12, while "12a" stops at
// 'a' and "abc" stops at its first character, so both fail. An empty text needs its own test,
// because there the end pointer would already stand on the terminator and look like success.
bool ParseInt(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  // strtoll reports overflow only through errno and never clears it, so an old error left there
  // would reject a good number.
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
  // strtod reads "inf" and "nan" as valid numbers. The finite test matters to the callers' range
  // checks: NaN compares false with both bounds, so f < 1 || f > 1000 would let it through.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

std::string VersionText() { return "veyra-runner 0.1.0"; }

// Splits at the first 'x': "1280x720" gives "1280" and "720". A missing side is an empty text and
// fails in ParseInt, and "1x2x3" fails because "2x3" is not wholly a number. Width and height are
// written together at the end, so a bad size changes neither.
static bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int64_t w = 0, h = 0;
  if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
  // The upper bound also keeps the narrowing to int below from losing anything.
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::string UsageText(const std::vector<OptionHandler>& extra) {
  std::string text =
         "usage: veyra-runner [options]\n"
         "\n"
         "Without --headless the program opens a window (real clock, desktop controls below).\n"
         "\n"
         "  --headless        no window: simulated clock, scripted input, runs as fast as it can\n"
         "  --frames N        stop after N frames\n"
         "  --seconds S       stop after S seconds of clock time (headless default: 10)\n"
         "  --fps F           frame rate of the simulated clock (default 60)\n"
         "  --script FILE     input timeline (format: docs/input-script.md)\n"
         "  --data-dir DIR    folder for preferences, logs and caches\n"
         "                    (default: $XDG_DATA_HOME/veyra-runner or ~/.local/share/veyra-runner);\n"
         "                    one program at a time: a second one on the same folder exits 1\n"
         "  --assets DIR      the assets folder (default: $VEYRA_ASSETS, else found from the binary)\n"
         "  --log FILE        write every log line to FILE\n"
         "  --seed N          seed of the random numbers (a run with a seed repeats exactly)\n"
         "  --screenshot FILE write the last frame as a PNG (headless runs then render off screen)\n"
         "  --screenshot-at N take the screenshot at frame N instead (needs --screenshot)\n"
         "  --size WxH        window size in points, or the headless render's size (default 1280x720)\n"
         "  --fullscreen      start full screen (F11 switches)\n"
         "  --no-vsync        do not wait for the display; sleep to --fps instead\n"
         "  --dpi D           screen density (default 264: 1280x720 is a 5.6-inch phone)\n"
         "  --controls FILE   desktop controls (default assets/input/desktop-controls.json)\n"
         "  --demo            play the engine's demo scene (also the default while the build list has no MainMenu)\n"
         "  --autopilot       a player stand-in plays: picks the level, flies runs, retries\n"
         "  --autopilot-level ID  the level it picks in the menu (default GameplayMode)\n"
         "  --autopilot-runs N    after N runs it goes to the menu and quits (default: keeps playing)\n"
         "  --autopilot-mode M    normal (default) or vr: the mode it picks in the menu; in vr it flies\n"
         "                    by head and tilt and works menus by looking at buttons\n"
         "  --autopilot-skill S   expert (default) or novice: a first-time player who sees 25 m ahead,\n"
         "                    reacts 0.35 s late and steers by short arrow-key taps (normal mode only)\n"
         "  --run-report FILE one JSON line per ended run into FILE\n";
  for (const OptionHandler& h : extra) {
    text += h.usage;
    if (!h.usage.empty() && h.usage.back() != '\n') text += '\n';
  }
  text +=
         "  --list-levels     print the menu's levels (id, name, free or locked, state) and exit\n"
         "  --help            this text\n"
         "  --version         the program's version\n"
         "\n"
         "Desktop controls (window): left-button drag = touch; arrows or WASD steer: a drag\n"
         "where the view turns by dragging (normal mode), else they tilt the phone (VR mode);\n"
         "right-button drag turns the head (gyroscope); Escape = Back; Enter = Submit;\n"
         "F11 = full screen; gamepad: left stick steers like the arrows, A = Submit, B = Back.\n";
  return text;
}

ParseResult ParseOptions(const std::vector<std::string>& args, const std::vector<OptionHandler>& extra) {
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
    } else if (a == "--list-levels") {
      o.listLevels = true;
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
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return r;
      if (o.assetsDir.empty()) return r.error = "--assets needs a folder", r;
    } else if (a == "--log") {
      if (!value(o.logFile)) return r;
      if (o.logFile.empty()) return r.error = "--log needs a file", r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
      if (o.screenshot.empty()) return r.error = "--screenshot needs a file", r;
    } else if (a == "--screenshot-at") {
      int64_t n = 0;
      if (!value(v)) return r;
      if (!ParseInt(v, n) || n < 1) return r.error = "--screenshot-at needs a frame number (1 or more), not '" + v + "'", r;
      o.screenshotAt = n;
    } else if (a == "--size") {
      if (!value(v)) return r;
      if (!ParseSize(v, o.width, o.height)) return r.error = "--size needs WIDTHxHEIGHT from 1x1 to 16384x16384, not '" + v + "'", r;
    } else if (a == "--fullscreen") {
      o.fullScreen = true;
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--dpi") {
      double d = 0;
      if (!value(v)) return r;
      if (!ParseDouble(v, d) || d < 10 || d > 2000) return r.error = "--dpi needs a density from 10 to 2000, not '" + v + "'", r;
      o.dpi = static_cast<float>(d);
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--autopilot-level") {
      if (!value(o.autopilotLevel)) return r;
      if (o.autopilotLevel.empty()) return r.error = "--autopilot-level needs a level id", r;
    } else if (a == "--autopilot-runs") {
      int64_t n = 0;
      if (!value(v)) return r;
      if (!ParseInt(v, n) || n < 1 || n > 1000000)
        return r.error = "--autopilot-runs needs a number of runs from 1 to 1000000, not '" + v + "'", r;
      o.autopilotRuns = static_cast<int>(n);
    } else if (a == "--autopilot-mode") {
      if (!value(v)) return r;
      if (v != "normal" && v != "vr") return r.error = "--autopilot-mode needs normal or vr, not '" + v + "'", r;
      o.autopilotMode = v;
    } else if (a == "--autopilot-skill") {
      if (!value(v)) return r;
      if (v != "expert" && v != "novice") return r.error = "--autopilot-skill needs expert or novice, not '" + v + "'", r;
      o.autopilotSkill = v;
    } else if (a == "--run-report") {
      if (!value(o.runReport)) return r;
      if (o.runReport.empty()) return r.error = "--run-report needs a file", r;
    } else if (a == "--controls") {
      if (!value(o.controls)) return r;
      if (o.controls.empty()) return r.error = "--controls needs a file", r;
    } else {
      const OptionHandler* handler = nullptr;
      for (const OptionHandler& h : extra)
        if (h.name == a) handler = &h;
      if (!handler || !handler->parse) {
        r.error = "unknown option '" + a + "'";
        return r;
      }
      std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      std::string error;
      int used = handler->parse(rest, error);
      if (used < 0 || static_cast<size_t>(used) > rest.size()) {
        r.error = error.empty() ? "option " + a + " is not right" : error;
        return r;
      }
      i += static_cast<size_t>(used);
    }
  }
  if (o.screenshotAt && o.screenshot.empty()) r.error = "--screenshot-at needs --screenshot FILE";
  if (!o.autopilot && (o.autopilotRuns || o.autopilotLevel != Options{}.autopilotLevel ||
                       o.autopilotMode != Options{}.autopilotMode || o.autopilotSkill != Options{}.autopilotSkill))
    r.error = "--autopilot-level, --autopilot-runs, --autopilot-mode and --autopilot-skill need --autopilot";
  // A first-time player steers with the arrow keys on the screen; in a headset they tilt the phone.
  if (o.autopilotSkill == "novice" && o.autopilotMode == "vr")
    r.error = "--autopilot-skill novice plays on the screen only, not with --autopilot-mode vr";
  return r;
}

}  // namespace app
