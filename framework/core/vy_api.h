// VyApi: the root of the Veyra framework. The first scene holds one object with it; it
// survives scene loads (later copies stay inert) and runs the staged start-up: analytics
// dependency check, online settings, build profile, session counters, the seven service
// children with "SystemInit", the consent and ad waits within one budget, "ApplyToProfile",
// "OnVyReady", then the start-up screen or the ready action.
// Everything else reaches the framework through its static members.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/scene/callback_list.h"

namespace engine {
class GameObject;
}

namespace Veyra {

class Settings;
class Analytics;
class Ads;
class Play;
class VRSystem;
class Notifications;
class ControlInput;
struct CoreSettings;

/// What the root does when start-up ends and no start-up screen exists.
enum class ActionReady { Nothing = 0, LoadScene = 1, ActiveObject = 2 };

class VyApi : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(VyApi)

  // Configuration (set in the scene).
  bool cacheAd = true;                             ///< cache the first interstitial and wait for it; usually true
  int maxTimeout = 20;                             ///< budget of all start-up waits: maxTimeout + 1 seconds; usually 20
  bool showLoadingUI = false;                      ///< show the start-up screen's loading indicator; usually false
  ActionReady actionReady = ActionReady::LoadScene;  ///< usually LoadScene
  std::string startScene;                          ///< scene loaded by LoadScene; usually empty
  bool loadAsync = true;                           ///< load startScene asynchronously; usually true
  engine::GameObject* activateObject = nullptr;    ///< object activated by ActiveObject; usually none

  // The service components the root creates (null until created).
  Veyra::Settings* _settings = nullptr;
  Veyra::Analytics* _analytics = nullptr;
  Veyra::Ads* _ads = nullptr;
  Veyra::Play* _play = nullptr;
  Veyra::VRSystem* _vrSystem = nullptr;
  Veyra::Notifications* _notifications = nullptr;
  Veyra::ControlInput* _input = nullptr;

  // Per-run state, held by the engine that runs the root (values at the start of a run in
  // brackets); each reads the state of the engine whose frame is running.
  static VyApi*& _instance();              ///< the single root [null]
  static bool& initInProgress();           ///< Init began, InitAfterSettings not finished [false]
  static bool& initDone();                 ///< InitAfterSettings finished [false]
  static std::atomic<bool>& firebaseReady();  ///< the analytics platform has all its dependencies [false]
  static std::string& adID();              ///< advertising identifier once answered [""]
  static std::string& _userID();           ///< generated user id [""]
  static bool& _isUpdateSession();         ///< first run after an app-version change [false]
  static bool& _sessionDataDone();         ///< session counters updated in this run [false]
  static bool& _didShowStartMessage();     ///< the start-up screen showed its message [false]
  static int& _startupStage();             ///< start-up stages passed, 0 to STARTUP_STAGES [0]
  /// Stages of the staged start-up: the dependency check, the online settings, the settings
  /// loaded, initialisation, the ad networks' initialisation, the first interstitial, ready.
  static constexpr int STARTUP_STAGES = 7;
  /// Preference key of the user id.
  static constexpr const char* C_UID = "[veyra].uid";
  /// Preference keys of the session counters.
  static constexpr const char* C_BOOTS = "[veyra].boots";
  static constexpr const char* C_FIRST_VERSION = "[veyra].first-version";
  static constexpr const char* C_LAST_VERSION = "[veyra].last-version";
  static constexpr const char* C_UPDATES = "[veyra].updates";

  /// Raised in Init after the session data, before the services exist (may override settings).
  static engine::CallbackList<Veyra::Settings*>& OnOverrideOnlineSettings();
  /// Raised with the online settings text after it was applied, when it is non-empty.
  static engine::CallbackList<const std::string&>& OnSettingsFileLoaded();
  /// Raised once at the end of start-up with initDone() (false: not done within the budget).
  static engine::CallbackList<bool>& OnInitComplete();

  // Service accessors: each first calls Init(true), then returns the root's field (or null).
  [[nodiscard]] static Veyra::Settings* Settings();
  [[nodiscard]] static Veyra::Analytics* Analytics();
  [[nodiscard]] static Veyra::Ads* Ads();
  [[nodiscard]] static Veyra::Play* Play();
  [[nodiscard]] static Veyra::VRSystem* VR();
  [[nodiscard]] static Veyra::Notifications* Notifications();
  [[nodiscard]] static Veyra::ControlInput* Input();

  /// initDone(): the services exist (usually true from the end of start-up on).
  [[nodiscard]] static bool IsInitDone() { return initDone(); }
  /// initInProgress(): Init began and the services are not all there yet.
  [[nodiscard]] static bool IsInitializing() { return initInProgress(); }
  /// The start-up screen showed its message in this process (usually false).
  [[nodiscard]] static bool DidShowStartMessage() { return _didShowStartMessage(); }
  /// How far the staged start-up has come: 0 before it begins, 1 once it handed over to the
  /// start-up screen or the ready action; a stage's share at a time (a start-up screen shows it).
  [[nodiscard]] static float StartupProgress() { return static_cast<float>(_startupStage()) / STARTUP_STAGES; }
  /// The generated user id ("" before the session data is updated).
  [[nodiscard]] static const std::string& GetGeneratedUserId() { return _userID(); }
  /// Stored "[veyra].boots" (default 0) is below 2.
  [[nodiscard]] static bool IsFirstSession();
  /// Stored "[veyra].boots", 1 when absent.
  [[nodiscard]] static int GetBootCount();
  /// This process is the first run after an app-version change (usually false).
  [[nodiscard]] static bool IsUpdateSession() { return _isUpdateSession(); }
  /// Stored "[veyra].updates", 0 when absent.
  [[nodiscard]] static int GetUpdateCount();
  /// Quits, except after initialisation with the VR system "oculus" active.
  static void QuitApp();
  /// Milliseconds since 1970-01-01 00:00 UTC (from the engine's clock), rounded half up.
  [[nodiscard]] static int64_t GetTimeMillis();
  /// "androidtv" on TV devices, else "android".
  [[nodiscard]] static std::string GetPlatformString();
  /// The framework initialisation; returns at once when done or in progress.
  static void Init(bool forceInstant = false);
  /// Parses an online settings document and adds its matching variables to Settings::onlineSettings().
  static void ApplyOnlineSettings(const std::string* dataIfOnline, const Veyra::CoreSettings* sett);

  /// Sets the time scale to 1, waits `delay` game seconds, then quits.
  void QuitWithDelay(float delay);
  /// The first direct child whose name equals `name` ignoring case, or null.
  [[nodiscard]] engine::GameObject* GetChildHandler(const std::string& name) const;
  /// Finds the child as above; detaches it to the top level when `toRoot`; activates it.
  void ActiveChildHandler(const std::string& name, bool toRoot);
  /// Notes that the start-up screen showed its message ("_ShowStartMessage").
  void _ShowStartMessage();
  /// The ready action: activates activateObject (ActiveObject), loads startScene (LoadScene), or nothing.
  void PerformReadyAction();
  /// The online settings fetch routine (the start-up waits for it).
  engine::Routine GetOnlineSettings();

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& visitor) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  engine::Routine IncrementalInit();
  engine::Routine QuitRoutine(float delay);
  void InitAfterSettings();
  void InitOrrery(Veyra::Settings* settings);
  static void UpdateSessionData(const std::string& appVersion);
  static void InitUserId();

  bool _inert = false;  // a later copy of the root: does nothing
  static std::atomic<bool>& waitForFirebase();
};

}  // namespace Veyra
