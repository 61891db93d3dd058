// veyra-runner: parses the command line, sets up the data folder, the log and the engine,
// and runs the frame loop. By default it opens the window (real clock, desktop controls);
// --headless runs on the simulated clock with scripted input and no window, rendering off
// screen only when a screenshot is asked for.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/demo_scene.h"
#include "app/options.h"
#include "app/startup_screen.h"
#include "framework/core/framework_options.h"
#include "framework/core/framework_start.h"
#include "framework/input/input_mapping.h"
#include "framework/vr/vr_options.h"
#include "game/flow/scene_load_failure.h"
#include "game/game_components.h"
#include "game/pilot/autopilot.h"
#include "game/pilot/drag_steering.h"
#include "game/pilot/run_report.h"
#include "stereo/lens_controller.h"
#include "stereo/stereo_components.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/sdk/ads/mediation_sdk.h"
#include "platform/sdk/notifications/local_notifications.h"
#include "game/menu/level_listing.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/folder_lock.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/random.h"
#include "platform/engine/input/scripted_input_backend.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_builder.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/net/http_network.h"
#include "platform/gfx/audio/audio_device.h"
#include "platform/gfx/sanitizer_pins.h"
#include "platform/engine/input/desktop_controls.h"
#if VEYRA_HAVE_UI_RENDER
#include "platform/gfx/text/ui_render_system.h"
#endif
#include "platform/gfx/window/screenshot_system.h"
#include "platform/gfx/window/sdl_input_backend.h"
#include "platform/gfx/window/window.h"
#include "platform/gfx/window/window_backend.h"

using namespace engine;

namespace {

// The build list's "MainMenu" scene file reads as a scene (a regular file of valid JSON with
// its objects); `why` names the file and the cause otherwise. `text` and `file` get the
// scene's text and its asset path.
bool MainMenuReadable(std::string& why, std::string& text, std::string& file) {
  const BuildList& list = SceneManager::GetBuildList();
  const BuildListEntry* entry = list.At(list.IndexOf("MainMenu"));
  if (!entry) {
    why = "the build list names no MainMenu";
    return false;
  }
  FileReadResult read = ReadRegularFile(Paths::Join(Paths::AssetsFolder(), entry->path), Resources::MAX_TEXT_BYTES);
  if (!read.ok()) {
    why = read.error;
    return false;
  }
  SceneBuilder builder;
  if (!builder.Parse(read.bytes, entry->path)) {
    why = builder.Errors().empty() ? entry->path + " is not a scene" : builder.Errors().back();
    return false;
  }
  text = std::move(read.bytes);
  file = entry->path;
  return true;
}

// The autopilot's level must be one of the menu's level buttons: otherwise it would wait in
// the menu for the whole run, playing nothing. `why` names the level and the menu's levels.
bool AutopilotLevelInMenu(const std::string& level, const std::string& menuText, const std::string& menuFile,
                          std::string& why) {
  std::vector<ListedLevel> levels;
  std::string error;
  if (!LevelListing::ReadLevels(menuText, menuFile, levels, error)) {
    why = "--autopilot-level '" + level + "': the menu has no level to pick (" + error + ")";
    return false;
  }
  std::string names;
  for (const ListedLevel& l : levels) {
    if (l.id == level) return true;
    names += (names.empty() ? "" : ", ") + l.id;
  }
  why = "--autopilot-level '" + level + "' names no level of the menu (its levels: " + names + ")";
  return false;
}

// Ends the run inside the frame that reaches a limit, so the systems at the end of that
// frame (the screenshot) know it is the last one before it is presented.
// Ctrl+C or a polite kill ends the run like closing the window: at the end of a frame, with
// preferences and the log written, instead of losing what was not saved yet.
volatile std::sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) { g_stopRequested = 1; }

class RunLimit final : public EngineSystem {
 public:
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  /// True once the run ended because it reached its length (not a stop signal or a quit).
  bool reached = false;
  [[nodiscard]] int Order() const override { return 980; }
  void OnFrameEnd() override {
    Engine& e = Engine::Current();
    if (e.QuitRequested()) return;
    if (g_stopRequested) {
      Log::Info("app", "stop requested: ending the run");
      e.Quit(0);
      return;
    }
    if ((frames && e.clock().FrameCount() >= *frames) || (seconds && e.clock().RealtimeSinceStartup() >= *seconds - 1e-9)) {
      reached = true;
      e.Quit(0);
    }
  }
};

// An option parser of a part of the program: reads args[index] and its values, as
// Veyra::ParseFrameworkOption does.
using PartParser = std::function<bool(const std::vector<std::string>& args, size_t& index, std::string& error)>;

// The handler of one option `name` of a part: hands it and the rest of the line to `parse`.
app::OptionHandler PartHandler(const std::string& name, const std::string& usage, PartParser parse) {
  return {name, usage, [name, parse = std::move(parse)](const std::vector<std::string>& rest, std::string& error) {
            std::vector<std::string> args{name};
            args.insert(args.end(), rest.begin(), rest.end());
            size_t index = 0;
            if (!parse(args, index, error)) {
              if (error.empty()) error = "option " + name + " was not taken";
              return -1;
            }
            return static_cast<int>(index) - 1;
          }};
}

// The framework's options, parsed in the program's pass and listed in its --help.
std::vector<app::OptionHandler> FrameworkHandlers(Veyra::FrameworkOptions& target) {
  struct Entry {
    const char* name;
    const char* usage;
  };
  static const Entry entries[] = {
      {"--core-settings", "  --core-settings FILE  the settings asset from FILE instead of the packaged one\n"},
      {"--profile", "  --profile NAME    the build profile to use (default: the asset's current one)\n"},
      {"--remote-config", "  --remote-config FILE|URL  remote configuration from a JSON file or an http(s) URL\n"},
      {"--ads-config", "  --ads-config FILE the ad networks' simulation (default assets/ads/ads-simulation.json)\n"},
      {"--device-kind", "  --device-kind K   handheld (default), desktop or tv\n"},
      {"--content-server", "  --content-server URL  every content service of the run below one base URL: the online settings,\n"
                           "                    the promotion feed and tiles, native ads and bundles (docs/content.md)\n"},
      {"--dump-settings", "  --dump-settings   print every effective setting, its layer and the build profile after start-up\n"},
  };
  std::vector<app::OptionHandler> handlers;
  for (const Entry& e : entries)
    handlers.push_back(PartHandler(e.name, e.usage, [&target](const std::vector<std::string>& args, size_t& index, std::string& error) {
      return Veyra::ParseFrameworkOption(args, index, target, error);
    }));
  return handlers;
}

// The VR options (--vr-runtime, --no-gyro), parsed in the program's pass and listed in its --help.
std::vector<app::OptionHandler> VRHandlers(Veyra::VROptions& target) {
  std::vector<app::OptionHandler> handlers;
  const std::vector<std::string> names = Veyra::VROptionNames(), usage = Veyra::VROptionUsage();
  for (size_t i = 0; i < names.size(); ++i)
    handlers.push_back(PartHandler(names[i], usage[i], [&target](const std::vector<std::string>& args, size_t& index, std::string& error) {
      return Veyra::ParseVROption(args, index, target, error);
    }));
  return handlers;
}

// Reads a desktop controls file as a regular file (never a pipe or a device) and parses it.
bool LoadControls(const std::string& path, DesktopControls& out, std::string& why) {
  FileReadResult read = ReadRegularFile(path);
  if (!read.ok()) {
    why = "cannot be read: " + read.error;
    return false;
  }
  if (!DesktopControls::LoadFromString(read.bytes, path, out)) {
    why = "'" + path + "' could not be read (see the log)";
    return false;
  }
  return true;
}

bool HaveDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // An explicit SDL driver (offscreen, or a display the user named) counts as a display.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// The build writes its source tree's assets folder beside the binary (app/CMakeLists.txt);
// an installed or copied binary has no such file and finds its assets by its location alone.
std::string BuildAssetsFolder() {
  std::string folder = Paths::ExecutableFolder();
  if (folder.empty()) return "";
  FileReadResult read = ReadRegularFile(Paths::Join(folder, "source-assets.txt"), 4096);
  if (!read.ok()) return "";
  return read.bytes.substr(0, read.bytes.find('\n'));
}

// Takes the data folder for the rest of the process, or says why not. False: another
// program holds it (or its lock file is unusable) and nothing in it was read or written.
// `warning`: why a folder nothing can be stored in, or a file system without locks, goes
// unlocked (logged once the log is open).
bool LockDataFolder(const std::string& folder, std::string& warning) {
  FolderLock lock;
  switch (lock.Take(folder)) {
    case FolderLockResult::Taken:
      lock.KeepUntilExit();  // also over what destructors and threads store on the way out
      return true;
    case FolderLockResult::Unlocked:
      warning = "the data folder '" + folder + "' is not locked against a second program (" + lock.error() + ")";
      return true;
    case FolderLockResult::InUse: {
      const std::string by = lock.ownerPid() > 0 ? " (process " + std::to_string(lock.ownerPid()) + ")" : "";
      std::fprintf(stderr,
                   "veyra-runner: the data folder '%s' is in use by another veyra-runner%s: quit that one first, "
                   "or give this one another folder with --data-dir\n",
                   folder.c_str(), by.c_str());
      return false;
    }
    case FolderLockResult::Failed:
      std::fprintf(stderr, "veyra-runner: the data folder '%s' cannot be locked: %s\n", folder.c_str(), lock.error().c_str());
      return false;
  }
  return false;
}

// What the command line chose for the run's engine, given to it once it exists.
struct RunChoices {
  Veyra::VROptions vr;
  std::optional<Veyra::Device> headset;
  std::optional<float> eyeScale;
};

// An exit code when a step ends the program, else nothing: the next step runs.
using Outcome = std::optional<int>;

// What one run of the program holds, in the order it is made: the window outlives the
// engine (the renderer frees its GPU objects with the context current); the report may
// outlive it too.
struct ProgramRun {
  ProgramRun(const app::Options& options, const Veyra::FrameworkOptions& frameworkOptions, const RunChoices& runChoices)
      : o(options), framework(frameworkOptions), choices(runChoices), windowed(!o.headless),
        offscreen(o.headless && !o.screenshot.empty()) {}

  const app::Options& o;
  const Veyra::FrameworkOptions& framework;
  const RunChoices& choices;
  const bool windowed;
  const bool offscreen;
  RunReport report;
  DesktopControls controls;
  Window window;
  std::optional<Engine> engine;
  WindowBackend backend;
  uint64_t seed = 0;
  Autopilot* autopilot = nullptr;
  RunLimit* limit = nullptr;
  SceneLoadFailure* loadFailure = nullptr;
  bool demo = false;
};

// The assets folder: the one named, the build's, or the one beside the program.
Outcome FindAssets(const app::Options& o) {
  AssetsSearch search;
  search.named = o.assetsDir;
  search.buildAssets = BuildAssetsFolder();
  AssetsLookup assets = Paths::FindAssetsFolder(search);
  if (assets.result != AssetsLookup::Result::Found) {
    std::fprintf(stderr, "veyra-runner: %s\n", assets.message.c_str());
    return assets.result == AssetsLookup::Result::BadFolder ? 2 : 1;
  }
  Paths::SetAssetsFolder(assets.folder);
  if (!o.dataDir.empty()) Paths::SetDataFolder(o.dataDir);
  return {};
}

// --list-levels only reads: no lock (a game may be playing on the folder), nothing created;
// a missing folder lists what a fresh install has.
int ListLevels() {
  PlayerPrefs::UseFileReadOnly(Paths::Join(Paths::DataFolder(), "prefs.json"));
  std::string text, error;
  const bool listed = LevelListing::ListMenuLevels(text, error);
  if (!error.empty()) std::fprintf(stderr, "veyra-runner: %s\n", error.c_str());
  std::fputs(text.c_str(), stdout);
  return listed ? 0 : 1;
}

// The data folder, the log, the screenshot and the run report: made, locked and checked
// before anything runs. Outputs are never waited on: a bad place is a bad command line.
Outcome TakeFolderAndOutputs(ProgramRun& run) {
  const app::Options& o = run.o;
  if (!Paths::EnsureFolder(Paths::DataFolder())) {
    std::fprintf(stderr, "veyra-runner: cannot create the data folder '%s'\n", Paths::DataFolder().c_str());
    return 1;
  }
  // Every other run stores into the folder (preferences are read at start and written whole),
  // so one program at a time: a second one would overwrite what the first stored.
  std::string unlocked;
  if (!LockDataFolder(Paths::DataFolder(), unlocked)) return 1;
  if (!o.logFile.empty()) {
    std::string why;
    if (!Log::OpenFile(o.logFile, &why)) {
      std::fprintf(stderr, "veyra-runner: the log file '%s' %s\n", o.logFile.c_str(), why.c_str());
      return 2;
    }
  }
  if (!o.screenshot.empty()) {
    std::string why;
    if (!ScreenshotPathUsable(o.screenshot, why)) {
      std::fprintf(stderr, "veyra-runner: %s\n", why.c_str());
      return 2;
    }
  }
  if (!unlocked.empty()) Log::Warning("app", unlocked);
  PlayerPrefs::UseFile(Paths::Join(Paths::DataFolder(), "prefs.json"));
  if (!o.runReport.empty()) {
    std::string why;
    if (!run.report.Open(o.runReport, why)) {
      std::fprintf(stderr, "veyra-runner: %s\n", why.c_str());
      return 2;
    }
  }
  return {};
}

// The desktop controls and the window (or the hidden one a headless screenshot draws in).
Outcome OpenWindowAndControls(ProgramRun& run) {
  const app::Options& o = run.o;
  if (run.windowed && !HaveDisplay()) {
    // SDL would quietly fall back to an invisible off-screen window and run forever.
    std::fprintf(stderr,
                 "veyra-runner: no display (DISPLAY and WAYLAND_DISPLAY are unset): run with --headless,\n"
                 "or set SDL_VIDEODRIVER=offscreen to render without one\n");
    return 1;
  }
  // A controls file named on the command line is checked in every run, so a bad one is never
  // ignored silently. Headless runs read it too: the keys turn the view at its rates there.
  std::string path = o.controls.empty() ? DesktopControls::DefaultPath() : o.controls;
  std::string why;
  if (!LoadControls(path, run.controls, why)) {
    if (!o.controls.empty()) {
      std::fprintf(stderr, "veyra-runner: the desktop controls %s\n", why.c_str());
      return 2;
    }
    Log::Warning("app", "desktop controls not loaded (" + path + "): using the built-in ones");
  }
  if (!run.windowed && !o.controls.empty())
    Log::Warning("app", "--controls: without a window only its keys and view rates are used (the window's tilt, head and gamepad are not)");
  if (run.windowed || run.offscreen) {
    WindowSettings ws;
    ws.width = o.width;
    ws.height = o.height;
    ws.fullScreen = run.windowed && o.fullScreen;
    ws.vsync = run.windowed && o.vsync;
    ws.hidden = run.offscreen;
    if (run.offscreen) ws.videoDriver = "offscreen";
    if (!run.window.Create(ws)) {
      std::fprintf(stderr, "veyra-runner: no window: %s\n(--headless runs without one)\n", run.window.error().c_str());
      return 1;
    }
  }
  return {};
}

// The engine with the command line's choices, its runtime systems and its input: the
// configuration, a script and the autopilot.
Outcome MakeEngine(ProgramRun& run) {
  const app::Options& o = run.o;
  Engine& engine = run.engine.emplace(o.headless ? ClockMode::Simulated : ClockMode::Real, o.fps);
  // The framework's mapped input (Back, Submit, the axes) follows the same keys and pad buttons.
  Veyra::InputMapping::UseDesktopControls(run.controls);
  Veyra::ApplyVROptions(run.choices.vr);  // before the runtime systems: the simulated phone is made with it
  if (run.choices.headset) Veyra::LensController::SetStartDevice(*run.choices.headset);
  if (run.choices.eyeScale) Veyra::LensController::SetStartEyeTextureScale(*run.choices.eyeScale);
  run.report.Listen(engine);
  run.seed = o.seed ? *o.seed : static_cast<uint64_t>(Clock::SystemUtcNow() * 1000);
  Random::InitState(run.seed);
  InstallRuntimeSystems(engine, HttpNetwork());
  auto& inputSystem = engine.System<InputSystem>();
  std::string config = Paths::Join(Paths::AssetsFolder(), "input/input-config.json");
  if (!inputSystem.input().LoadConfig(config)) Log::Warning("app", "input configuration not loaded: " + config);
  if (!o.script.empty()) {
    auto script = std::make_unique<ScriptedInputBackend>();
    FileReadResult read = ReadRegularFile(o.script);
    if (!read.ok()) {
      std::fprintf(stderr, "veyra-runner: cannot read the input script: %s\n", read.error.c_str());
      return 2;
    }
    if (!script->LoadString(read.bytes, o.script)) {
      std::fprintf(stderr, "veyra-runner: the input script '%s' could not be read (see the log)\n", o.script.c_str());
      return 2;
    }
    inputSystem.AddBackend(std::move(script));
  }
  if (o.autopilot) {
    AutopilotSettings pilot;
    pilot.level = o.autopilotLevel;
    pilot.runs = o.autopilotRuns;
    pilot.mode = o.autopilotMode == "vr" ? AutopilotMode::VR : AutopilotMode::Normal;
    pilot.skill = o.autopilotSkill == "novice" ? AutopilotSkill::Novice : AutopilotSkill::Expert;
    pilot.seed = run.seed;
    auto backend = std::make_unique<Autopilot>(pilot);
    run.autopilot = backend.get();
    inputSystem.AddBackend(std::move(backend));
  }
  return {};
}

// What the player sees and hears: the window's input, drawing and screenshots, the UI, the
// sound device; and the run's length.
void InstallPresentation(ProgramRun& run) {
  const app::Options& o = run.o;
  Engine& engine = *run.engine;
  if (run.window.IsOpen()) {
    WindowBackendSettings bs;
    bs.controls = run.controls;
    bs.dpi = o.dpi.value_or(Screen::DEFAULT_DPI);
    bs.input = run.windowed;
    bs.fps = o.fps;
    run.backend = InstallWindowBackend(engine, run.window, bs);
    // In normal mode, where a drag turns the view, the steer keys and the stick turn it too
    // (the game reads them), so they do not tilt the phone there.
    if (run.backend.input) run.backend.input->SetSteerModeSource([] { return DragSteersNow() ? SteerMode::View : SteerMode::Tilt; });
    if (!o.screenshot.empty()) run.backend.screenshots->Request(o.screenshot, o.screenshotAt);
  }
#if VEYRA_HAVE_UI_RENDER
  // Canvases and the immediate-mode GUI, drawn after the cameras.
  if (run.window.IsOpen()) UIRenderSystem::Install(engine);
#endif
  // Sound plays with the window; headless runs keep the silent mixer (no device, same timing).
  if (run.windowed) InstallAudioDevice(engine);
  run.limit = &engine.InstallSystem(std::make_unique<RunLimit>());
  run.limit->frames = o.frames;
  run.limit->seconds = o.seconds;
  if (o.headless && !o.frames && !o.seconds) run.limit->seconds = 10.0;
  Log::Info("app", app::VersionText() + (run.windowed ? ", window" : run.offscreen ? ", headless, rendering off screen" : ", headless") +
                       ", data folder " + Paths::DataFolder() + ", assets folder " + Paths::AssetsFolder());
}

// The scenes' components, the demo or the menu's check, the load-failure handling, the
// start-up screen, and the framework's start.
Outcome StartGame(ProgramRun& run) {
  const app::Options& o = run.o;
  Engine& engine = *run.engine;
  engine::RegisterParticleSystem();  // scene files may name it
  RegisterGameComponents();
  Veyra::RegisterStereoComponents();  // the VR system builds the stereo rig from its prefab
  engine::RegisterUIComponents();  // the game's scene files name canvases, buttons and labels
  // The engine's demo plays from the first frame while the framework starts behind it (boot
  // scene, then its start scene), surviving those loads: when asked, or while the game's menu
  // is not in the build list yet. Beside the game's own scenes it would only get in the way.
  run.demo = o.demo || SceneManager::GetBuildList().IndexOf("MainMenu") < 0;
  if (run.demo) {
    app::BuildDemoScene();
    for (GameObject* root : engine.ActiveScene()->GetRootGameObjects()) engine.DontDestroyOnLoad(root);
  } else {
    // The menu is where every flow starts and returns to: one that cannot be read would leave
    // the player on a blank boot screen for ever, so the run ends at once and says why.
    std::string why, menuText, menuFile;
    if (!MainMenuReadable(why, menuText, menuFile)) {
      std::fprintf(stderr, "veyra-runner: the main menu cannot load: %s\n", why.c_str());
      return 1;
    }
    if (o.autopilot && !AutopilotLevelInMenu(o.autopilotLevel, menuText, menuFile, why)) {
      std::fprintf(stderr, "veyra-runner: %s\n", why.c_str());
      return 1;
    }
    // A level or screen that cannot load sends the player back to the menu, which says why;
    // the menu failing, or any failure in a run without a player at the window, ends the run.
    run.loadFailure = &SceneLoadFailure::Install(o.headless || o.autopilot);
    // From the first frame on, the title and the start-up's progress until the menu: the boot
    // scene only loads at that frame's end. The demo plays from the first frame instead.
    app::BuildStartupScreen(Veyra::BOOT_SCENE);
  }
  if (o.seed) sdk::ads::MediationSdk::SetSeed(*o.seed);
  (void)sdk::notifications::LocalNotifications::Default();  // logs the notifications that came due
  std::string frameworkError;
  switch (Veyra::StartFramework(run.framework, frameworkError)) {
    case Veyra::FrameworkStart::Started: break;
    case Veyra::FrameworkStart::BadOption:
      std::fprintf(stderr, "veyra-runner: %s\n", frameworkError.c_str());
      return 2;
    case Veyra::FrameworkStart::BootSceneMissing:
    case Veyra::FrameworkStart::SettingsUnusable:
      std::fprintf(stderr, "veyra-runner: the framework did not start: %s\n", frameworkError.c_str());
      return 1;
  }
  return {};
}

// The frames, until the run's length, a quit or a framework that did not start; the code
// the engine ended with (1 when the framework did not start).
int PlayFrames(ProgramRun& run) {
  Engine& engine = *run.engine;
  const RunLimit& limit = *run.limit;
  bool nothingToRun = (limit.frames && *limit.frames <= 0) || (limit.seconds && *limit.seconds <= 1e-9);
  bool frameworkStarted = true;
  if (!nothingToRun) {
    engine.Step();  // the boot scene loads at the end of the first frame
    std::string frameworkError;
    frameworkStarted = Veyra::FrameworkRootStarted(frameworkError);
    if (!frameworkStarted) std::fprintf(stderr, "veyra-runner: the framework did not start: %s\n", frameworkError.c_str());
  }
  while (frameworkStarted && !nothingToRun && !engine.QuitRequested()) engine.Step();
  return frameworkStarted ? engine.ExitCode() : 1;
}

// What the run could not do, each said on stderr: a scene that could not load, runs the
// autopilot did not play, lost report lines, a missing screenshot, preferences not safe on
// disk. Any of them turns a code of 0 into 1.
int SayWhatFailed(ProgramRun& run, int code) {
  const app::Options& o = run.o;
  Engine& engine = *run.engine;
  auto fail = [&code] {
    if (code == 0) code = 1;
  };
  if (run.loadFailure && !run.loadFailure->FatalCause().empty()) {
    std::fprintf(stderr, "veyra-runner: %s\n", run.loadFailure->FatalCause().c_str());
    fail();
  }
  app::DemoResult r = app::DemoProgress();
  Log::Info("app", "ended after " + std::to_string(engine.clock().FrameCount()) + " frames" +
                       (run.demo ? ", " + std::to_string(r.collected) + " of " + std::to_string(r.spawned) + " orbs collected" : ""));
  // Asked for N runs, the autopilot had not played them all when the run's length came.
  const RunLimit& limit = *run.limit;
  if (run.autopilot && o.autopilotRuns && limit.reached && !run.autopilot->leaving()) {
    char length[64];
    if (limit.frames) std::snprintf(length, sizeof length, "%lld frames", static_cast<long long>(*limit.frames));
    else std::snprintf(length, sizeof length, "%g seconds", limit.seconds.value_or(0.0));
    std::fprintf(stderr, "veyra-runner: the autopilot did not finish its %d runs within the run's length (%s): %d ended\n",
                 *o.autopilotRuns, length, run.autopilot->runsEnded());
    fail();
  }
  if (run.report.linesFailed() > 0) {
    std::fprintf(stderr, "veyra-runner: the run report '%s' lost %d of its %d lines: %s\n", run.report.path().c_str(),
                 run.report.linesFailed(), run.report.linesFailed() + run.report.linesWritten(), run.report.error().c_str());
    fail();
  }
  if (run.backend.screenshots && !o.screenshot.empty() && !run.backend.screenshots->taken()) {
    std::fprintf(stderr, "veyra-runner: no screenshot written to '%s' (%s)\n", o.screenshot.c_str(),
                 run.backend.screenshots->failed() ? "see the log" : "the run ended before that frame");
    fail();
  }
  if (!PlayerPrefs::Save()) {
    // Not whole on disk: the save failed or was refused, or an unreadable file was kept aside
    // and this run started from defaults. The store's text names the file and the cause.
    const bool keptAside = PlayerPrefs::Problem() == PrefsProblem::KeptAside;
    const std::string why = PlayerPrefs::ProblemText();
    Log::Error("app", keptAside ? "the earlier preferences were kept aside" : "preferences could not be saved");
    std::fprintf(stderr, "veyra-runner: %s: %s\n",
                 keptAside ? "the earlier preferences could not be read" : "the preferences could not be saved",
                 why.empty() ? PlayerPrefs::FilePath().c_str() : why.c_str());
    fail();
  }
  return code;
}

int Run(const app::Options& o, const Veyra::FrameworkOptions& framework, const RunChoices& choices) {
  if (Outcome end = FindAssets(o)) return *end;
  if (o.listLevels) return ListLevels();
  ProgramRun run(o, framework, choices);
  if (Outcome end = TakeFolderAndOutputs(run)) return *end;
  if (Outcome end = OpenWindowAndControls(run)) return *end;
  if (Outcome end = MakeEngine(run)) return *end;
  InstallPresentation(run);
  if (Outcome end = StartGame(run)) return *end;
  return SayWhatFailed(run, PlayFrames(run));
}

}  // namespace

int main(int argc, char** argv) {
  engine::PinSystemGlModules();
  std::vector<std::string> args(argv + 1, argv + argc);
  Veyra::FrameworkOptions framework;
  std::vector<app::OptionHandler> handlers = FrameworkHandlers(framework);
  RunChoices choices;
  for (app::OptionHandler& h : VRHandlers(choices.vr)) handlers.push_back(std::move(h));
  handlers.push_back({Veyra::HEADSET_OPTION, Veyra::HEADSET_USAGE, [&choices](const std::vector<std::string>& rest, std::string& error) {
                        if (rest.empty()) return error = std::string(Veyra::HEADSET_OPTION) + " needs a headset name", -1;
                        choices.headset = Veyra::ParseHeadsetOption(rest[0], error);
                        return choices.headset ? 1 : -1;
                      }});
  handlers.push_back({Veyra::EYE_SCALE_OPTION, Veyra::EYE_SCALE_USAGE, [&choices](const std::vector<std::string>& rest, std::string& error) {
                        if (rest.empty()) return error = std::string(Veyra::EYE_SCALE_OPTION) + " needs a scale", -1;
                        choices.eyeScale = Veyra::ParseEyeScaleOption(rest[0], error);
                        return choices.eyeScale ? 1 : -1;
                      }});
  app::ParseResult parsed = app::ParseOptions(args, handlers);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "veyra-runner: %s\n(see veyra-runner --help)\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::UsageText(handlers).c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::puts(app::VersionText().c_str());
    return 0;
  }
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  int code = Run(parsed.options, framework, choices);
  Log::CloseFile();
  // Said last, once nothing more is logged: lines lost to a full disk or a closed pipe.
  if (!parsed.options.logFile.empty() && !Log::FileError().empty()) {
    std::fprintf(stderr, "veyra-runner: the log file '%s' lost lines: %s\n", parsed.options.logFile.c_str(),
                 Log::FileError().c_str());
    if (code == 0) code = 1;
  }
  return code;
}
