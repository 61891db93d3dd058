/*
 * Keeps the application's settings and carries out what depends on them: quitting, opening URLs in
 * a child process and answering advertising-id requests. Settings and opener process ids are
 * process-wide and outlast any engine, while waiting id requests belong to the engine that took
 * them. That engine's frames do the deferred work, first reaping ended openers and then answering
 * the requests that are due. Reset waits for the openers before it restores the default settings.
 */
#include "platform/engine/services/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/services/stable_hash.h"
#include "platform/engine/services/system_info.h"

// POSIX leaves this declaration to the program. It is passed on so that the opener inherits the
// environment.
extern char** environ;

namespace engine {
namespace {

constexpr const char* TAG = "app";

struct Settings {
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string version = "0.1.0";
  std::string identifier = "com.veyra.runner";
  // -1 stands for no target; the setter turns zero and negative values into it.
  int targetFrameRate = -1;
  bool runInBackground = false;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // While this is true, OpenURL checks and logs the address but starts no process.
  bool headless = true;
  std::string opener = "xdg-open";
  bool trackingEnabled = true;
  // While this is not empty, id requests are answered with this error, an empty id and tracking
  // off.
  std::string advertisingError;
};

Settings& State() {
  static Settings settings;
  return settings;
}

// Openers outlive engines, so their process ids are kept for the whole process.
std::vector<pid_t>& Openers() {
  static std::vector<pid_t> pids;
  return pids;
}

// Returns how many openers were removed from the list. With wait set it blocks until each one has
// ended; otherwise it only collects those that already have.
int ReapOpeners(bool wait) {
  int ended = 0;
  auto& pids = Openers();
  // The index moves on only past a running opener, because erasing one slides the next into the
  // same slot.
  for (size_t i = 0; i < pids.size();) {
    int status = 0;
    pid_t r = waitpid(pids[i], &status, wait ? 0 : WNOHANG);
    // Zero comes back only with WNOHANG and means the child is still running.
    if (r == 0) {
      ++i;
      continue;
    }
    // A signal interrupted the wait, so the same process is tried again.
    if (r < 0 && errno == EINTR) continue;
    // Ended, or no longer our child: either way it is gone.
    if (r > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
      Log::Warning(TAG, "URL opener ended with status " + std::to_string(WEXITSTATUS(status)));
    pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
    ++ended;
  }
  return ended;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool SpawnOpener(const std::string& program, const std::string& url) {
  // The URL is one argv element: nothing in it is ever interpreted by a shell.
  std::vector<char> programArg(program.begin(), program.end());
  // posix_spawnp takes non-const, null-terminated strings, hence these writable copies.
  programArg.push_back('\0');
  std::vector<char> urlArg(url.begin(), url.end());
  urlArg.push_back('\0');
  char* argv[] = {programArg.data(), urlArg.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, so the opener cannot take input meant for this process.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // The program is searched for in PATH. The call returns its error number instead of setting
  // errno, which is why rc goes to strerror.
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Error(TAG, "could not start URL opener '" + program + "': " + std::strerror(rc));
    return false;
  }
  // Without this record the child could be neither reaped nor waited for later.
  Openers().push_back(pid);
  return true;
}

// Answers advertising-id requests on the engine's frames and reaps finished openers.
class ApplicationSystem final : public EngineSystem {
 public:
  struct Request {
    int64_t dueFrame;
    AdvertisingIdentifierCallback callback;
  };

  void Add(int64_t dueFrame, AdvertisingIdentifierCallback callback) {
    requests_.push_back({dueFrame, std::move(callback)});
  }

  void OnFrameBegin() override {
    // Stands before the early return, so openers are reaped even when no id request is waiting.
    if (!Openers().empty()) ReapOpeners(false);
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || requests_.empty()) return;
    int64_t frame = engine->clock().FrameCount();
    // Due requests move to their own list first, because a callback that calls Add would change
    // requests_ during the loop.
    std::vector<Request> due;
    for (size_t i = 0; i < requests_.size();) {
      // A request due at frame 12 stays through frame 11 and is answered at 12, or at the first
      // later frame this runs.
      if (requests_[i].dueFrame <= frame) {
        due.push_back(std::move(requests_[i]));
        requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    // A callback may ask again; the new request waits its own frames.
    for (auto& r : due) {
      // The settings are read when the answer is given, not when it was asked for, so changes made
      // in between count.
      const Settings& s = State();
      std::string id = s.advertisingError.empty() ? Application::AdvertisingIdentifier() : std::string();
      r.callback(id, s.advertisingError.empty() && s.trackingEnabled, s.advertisingError);
    }
  }

 private:
  std::vector<Request> requests_;
};

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::WebGL: return "WebGL";
  }
  // Reached only by a value outside the enumerators above, such as one cast from an integer.
  return "Unknown";
}

void Application::Quit(int exitCode) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) {
    Log::Error(TAG, "Quit: no engine is running");
    return;
  }
  engine->Quit(exitCode);
}

bool Application::isPlaying() {
  Engine* engine = Engine::CurrentOrNull();
  // Turns false as soon as quitting is requested, even while the engine still exists.
  return engine && !engine->QuitRequested();
}

RuntimePlatform Application::platform() { return State().platform; }
void Application::set_platform(RuntimePlatform value) { State().platform = value; }
bool Application::isMobilePlatform() {
  return State().platform == RuntimePlatform::Android || State().platform == RuntimePlatform::IPhonePlayer;
}
const std::string& Application::version() { return State().version; }
void Application::set_version(const std::string& value) { State().version = value; }
const std::string& Application::identifier() { return State().identifier; }
void Application::set_identifier(const std::string& value) { State().identifier = value; }
int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::set_targetFrameRate(int value) { State().targetFrameRate = value <= 0 ? -1 : value; }
bool Application::runInBackground() { return State().runInBackground; }
void Application::set_runInBackground(bool value) { State().runInBackground = value; }
NetworkReachability Application::internetReachability() { return State().reachability; }
void Application::set_internetReachability(NetworkReachability value) { State().reachability = value; }
bool Application::headless() { return State().headless; }
void Application::set_headless(bool value) { State().headless = value; }
const std::string& Application::urlOpener() { return State().opener; }
void Application::set_urlOpener(const std::string& program) { State().opener = program; }

bool Application::IsOpenableURL(const std::string& url) {
  // The bytes are unsigned so that UTF-8 bytes from 0x80 up are not taken for negative values and
  // refused as control characters.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  for (const char* scheme : {"http://", "https://", "market://", "mailto:"}) {
    if (StartsWithNoCase(url, scheme)) return url.size() > std::strlen(scheme);
  }
  return false;
}

bool Application::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    // Control characters are not echoed: the refused text could forge log lines.
    std::string shown;
    for (unsigned char c : url) shown.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
    Log::Error(TAG, "OpenURL refused: '" + shown + "' (only http, https, market:// and mailto: open)");
    return false;
  }
  Log::Info(TAG, "open URL: " + url);
  if (State().headless) return true;
  // Ended openers are cleared here too, which keeps the list short when no engine runs frames.
  ReapOpeners(false);
  // The engine's frames reap the opener once it ends, so no zombie is left behind.
  if (Engine* engine = Engine::CurrentOrNull()) engine->System<ApplicationSystem>();
  return SpawnOpener(State().opener, url);
}

int Application::WaitForURLOpeners() { return ReapOpeners(true); }

// An opener that has ended still counts until the next reaping.
int Application::RunningURLOpenerCount() { return static_cast<int>(Openers().size()); }

// True means the callback is queued for a later frame; false means it will not be called.
bool Application::RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback callback) {
  if (!callback) {
    Log::Warning(TAG, "RequestAdvertisingIdentifierAsync: no callback");
    return false;
  }
  // Other platforms are refused without a log entry.
  if (!isMobilePlatform()) return false;
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) {
    Log::Error(TAG, "RequestAdvertisingIdentifierAsync: no engine is running");
    return false;
  }
  int64_t due = engine->clock().FrameCount() + ADVERTISING_ID_DELAY_FRAMES;
  engine->System<ApplicationSystem>().Add(due, std::move(callback));
  return true;
}

bool Application::advertisingTrackingEnabled() { return State().trackingEnabled; }
void Application::set_advertisingTrackingEnabled(bool value) { State().trackingEnabled = value; }
void Application::set_advertisingIdentifierError(const std::string& error) { State().advertisingError = error; }

std::string Application::AdvertisingIdentifier() {
  // With tracking limited the platforms answer the all-zero id.
  if (!State().trackingEnabled) return "00000000-0000-0000-0000-000000000000";
  // The id is derived from the device identifier, so the same device gets the same id each time.
  // The prefix keeps it different from a plain digest of that identifier.
  return FormatUuid(StableHexDigest128("advertising:" + SystemInfo::deviceUniqueIdentifier()));
}

void Application::Reset() {
  // Blocks until the openers have ended, so none is carried over past the reset.
  WaitForURLOpeners();
  State() = Settings{};
}

}  // namespace engine
