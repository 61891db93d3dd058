// veyra-runner: parses the command line, sets up the data folder, the log and the engine,
// and runs the frame loop. Headless runs use the simulated clock and scripted input.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/demo_scene.h"
#include "app/options.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/random.h"
#include "platform/engine/input/scripted_input_backend.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"

using namespace engine;

namespace {

int Run(const app::Options& o) {
  if (!o.dataDir.empty()) Paths::SetDataFolder(o.dataDir);
  if (!Paths::EnsureFolder(Paths::DataFolder())) {
    std::fprintf(stderr, "veyra-runner: cannot create the data folder '%s'\n", Paths::DataFolder().c_str());
    return 1;
  }
  if (!o.logFile.empty() && !Log::OpenFile(o.logFile)) {
    std::fprintf(stderr, "veyra-runner: cannot write the log file '%s'\n", o.logFile.c_str());
    return 1;
  }
  PlayerPrefs::UseFile(Paths::Join(Paths::DataFolder(), "prefs.json"));

  Engine engine(o.headless ? ClockMode::Simulated : ClockMode::Real, o.fps);
  Random::InitState(o.seed ? *o.seed : static_cast<uint64_t>(Clock::SystemUtcNow() * 1000));
  InstallRuntimeSystems(engine);
  auto& inputSystem = engine.System<InputSystem>();
  std::string config = Paths::Join(Paths::AssetsFolder(), "input/input-config.json");
  if (!inputSystem.input().LoadConfig(config)) Log::Warning("app", "input configuration not loaded: " + config);
  if (!o.script.empty()) {
    auto script = std::make_unique<ScriptedInputBackend>();
    if (!script->LoadFile(o.script)) {
      std::fprintf(stderr, "veyra-runner: the input script '%s' could not be read (see the log)\n", o.script.c_str());
      return 2;
    }
    inputSystem.AddBackend(std::move(script));
  }

  Log::Info("app", app::VersionText() + (o.headless ? ", headless" : ", console") + ", data folder " + Paths::DataFolder());
  if (!o.headless)
    Log::Info("app", "no window backend in this build yet: the demo runs in real time in the console (Ctrl+C ends it)");
  app::BuildDemoScene();

  std::optional<double> seconds = o.seconds;
  if (o.headless && !o.frames && !seconds) seconds = 10.0;
  const double frameTime = 1.0 / o.fps;
  double nextFrame = Clock::SteadyNow();
  while (!engine.QuitRequested()) {
    if (o.frames && engine.clock().FrameCount() >= *o.frames) break;
    if (seconds && engine.clock().RealtimeSinceStartup() >= *seconds - 1e-9) break;
    engine.Step();
    if (!o.headless) {
      nextFrame += frameTime;
      double wait = nextFrame - Clock::SteadyNow();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      else nextFrame = Clock::SteadyNow();
    }
  }
  app::DemoResult r = app::DemoProgress();
  Log::Info("app", "ended after " + std::to_string(engine.clock().FrameCount()) + " frames, " +
                       std::to_string(r.collected) + " of " + std::to_string(r.spawned) + " orbs collected");
  if (!PlayerPrefs::Save()) Log::Error("app", "preferences could not be saved");
  return engine.ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "veyra-runner: %s\n(see veyra-runner --help)\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::puts(app::VersionText().c_str());
    return 0;
  }
  int code = Run(parsed.options);
  Log::CloseFile();
  return code;
}
