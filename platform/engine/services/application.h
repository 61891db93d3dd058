// Application: what the program is and what it asks of the operating system — quit, the
// platform it reports, its version and bundle id, network reachability, the URL opener
// and the advertising-identifier request.
// This desktop build reports a simulated Android phone unless the program says otherwise.
// URLs are opened without a shell: only http, https, market:// and mailto: are let through,
// and the opener program (usually xdg-open) receives the URL as one argument. In headless
// runs (the default until the window backend turns it off) URLs are only logged.
// Values are process-wide; the requests that answer later (advertising id) are answered
// through the current engine's frames.
#pragma once
#include <functional>
#include <string>

namespace engine {

/// The platform the program reports itself as running on.
enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer, WebGL };

/// How the device reaches the internet.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// Answer to RequestAdvertisingIdentifierAsync: the id, whether tracking is allowed, an error text.
using AdvertisingIdentifierCallback =
    std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

class Application {
 public:
  /// Frames between an advertising-id request and its answer (usually 3).
  static constexpr int ADVERTISING_ID_DELAY_FRAMES = 3;

  /// Asks the current engine to end after this frame; an error when no engine runs.
  static void Quit(int exitCode = 0);
  /// True while an engine exists and has not been asked to quit.
  [[nodiscard]] static bool isPlaying();

  /// Reported platform, usually Android (a simulated phone).
  [[nodiscard]] static RuntimePlatform platform();
  static void set_platform(RuntimePlatform value);
  /// True for Android and IPhonePlayer.
  [[nodiscard]] static bool isMobilePlatform();
  /// The program's version string, usually the build's version ("0.1.0").
  [[nodiscard]] static const std::string& version();
  static void set_version(const std::string& value);
  /// Bundle identifier, usually "com.veyra.runner".
  [[nodiscard]] static const std::string& identifier();
  static void set_identifier(const std::string& value);
  /// Frames per second the frame loop aims for; -1 (usually) means the platform's default.
  [[nodiscard]] static int targetFrameRate();
  static void set_targetFrameRate(int value);
  /// Whether the program keeps running while it has no focus (usually false).
  [[nodiscard]] static bool runInBackground();
  static void set_runInBackground(bool value);
  /// Reachability of the internet, usually ReachableViaLocalAreaNetwork (tests set it).
  [[nodiscard]] static NetworkReachability internetReachability();
  static void set_internetReachability(NetworkReachability value);

  /// Headless runs only log URLs instead of starting the opener (usually true until the
  /// window backend sets false).
  [[nodiscard]] static bool headless();
  static void set_headless(bool value);
  /// Program started by OpenURL, looked up on PATH (usually "xdg-open").
  [[nodiscard]] static const std::string& urlOpener();
  static void set_urlOpener(const std::string& program);

  /// True when `url` is one OpenURL would open: http://, https://, market:// or mailto:
  /// with something after the scheme, and no control characters.
  [[nodiscard]] static bool IsOpenableURL(const std::string& url);
  /// Opens `url` with the system's URL handler; false (and an error logged) when the URL is
  /// refused or the opener could not be started. Never goes through a shell.
  static bool OpenURL(const std::string& url);
  /// Waits for every opener started so far to end (tests, shutdown); returns how many ended.
  static int WaitForURLOpeners();
  /// Openers started and not yet seen to end (the engine's frames check, usually 0).
  [[nodiscard]] static int RunningURLOpenerCount();

  /// Asks for the advertising identifier; the callback is called ADVERTISING_ID_DELAY_FRAMES
  /// frames later by the current engine. False when the platform has none (not mobile), no
  /// engine runs or the callback is empty: then it is never called.
  static bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback callback);
  /// Whether the user allows ad tracking (usually true); when false the id reads all zeros.
  [[nodiscard]] static bool advertisingTrackingEnabled();
  static void set_advertisingTrackingEnabled(bool value);
  /// Error text the advertising-id request answers with (usually empty; tests set it).
  static void set_advertisingIdentifierError(const std::string& error);
  /// The advertising id this device answers with (a UUID derived from the device's unique id).
  [[nodiscard]] static std::string AdvertisingIdentifier();

  /// Every value back to the program's defaults (tests).
  static void Reset();
};

/// Readable name of a platform ("Android").
[[nodiscard]] const char* RuntimePlatformName(RuntimePlatform platform);

}  // namespace engine
