// VyApi: the staged start-up, the framework initialisation, session counters, accessors.
#include "framework/core/vy_api.h"

#include <memory>

#include <cmath>
#include <limits>

#include "framework/ads/ads.h"
#include "framework/core/analytics.h"
#include "framework/core/core_settings.h"
#include "framework/core/notifications.h"
#include "framework/core/orrery.h"
#include "framework/core/play.h"
#include "framework/core/pq.h"
#include "framework/core/settings.h"
#include "framework/core/startup_ui.h"
#include "framework/core/text_util.h"
#include "framework/crosspromo/cross_promo_data.h"
#include "framework/input/control_input.h"
#include "framework/privacy/vy_privacy.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/services/application.h"
#include "platform/sdk/analytics/analytics_platform.h"

namespace Veyra {

namespace {

// What the framework's root keeps for one run. The analytics check answers on a worker
// thread, so its two flags are shared with the answer's callback and outlive the engine.
struct VyApiState final : engine::EngineService {
  struct Flags {
    std::atomic<bool> firebaseReady{false};
    std::atomic<bool> waitForFirebase{false};
  };
  VyApi* instance = nullptr;
  bool initInProgress = false;
  bool initDone = false;
  std::shared_ptr<Flags> flags = std::make_shared<Flags>();
  std::string adID;
  std::string userID;
  bool isUpdateSession = false;
  bool sessionDataDone = false;
  bool didShowStartMessage = false;
  int startupStage = 0;
  engine::CallbackList<Veyra::Settings*> onOverrideOnlineSettings;
  engine::CallbackList<const std::string&> onSettingsFileLoaded;
  engine::CallbackList<bool> onInitComplete;
};

VyApiState& State() { return engine::Engine::Current().Service<VyApiState>(); }

}  // namespace

VyApi*& VyApi::_instance() { return State().instance; }
bool& VyApi::initInProgress() { return State().initInProgress; }
bool& VyApi::initDone() { return State().initDone; }
std::atomic<bool>& VyApi::firebaseReady() { return State().flags->firebaseReady; }
std::atomic<bool>& VyApi::waitForFirebase() { return State().flags->waitForFirebase; }
std::string& VyApi::adID() { return State().adID; }
std::string& VyApi::_userID() { return State().userID; }
bool& VyApi::_isUpdateSession() { return State().isUpdateSession; }
bool& VyApi::_sessionDataDone() { return State().sessionDataDone; }
bool& VyApi::_didShowStartMessage() { return State().didShowStartMessage; }
int& VyApi::_startupStage() { return State().startupStage; }
engine::CallbackList<Veyra::Settings*>& VyApi::OnOverrideOnlineSettings() { return State().onOverrideOnlineSettings; }
engine::CallbackList<const std::string&>& VyApi::OnSettingsFileLoaded() { return State().onSettingsFileLoaded; }
engine::CallbackList<bool>& VyApi::OnInitComplete() { return State().onInitComplete; }

namespace {

StartupUI* FindStartupUI() { return engine::FindObjectOfType<StartupUI>(); }

// Holds the clock's real-time pacing for a scope of a routine (also when the routine dies).
class RealTimePacingHold {
 public:
  explicit RealTimePacingHold(engine::Clock& clock) : clock_(clock) { clock_.AcquireRealTimePacing(); }
  ~RealTimePacingHold() { clock_.ReleaseRealTimePacing(); }
  // Not copyable, because a copy would release the pacing a second time for a single acquire.
  RealTimePacingHold(const RealTimePacingHold&) = delete;
  RealTimePacingHold& operator=(const RealTimePacingHold&) = delete;

 private:
  engine::Clock& clock_;
};

}  // namespace

// ---------------------------------------------------------------- component

void VyApi::Awake() {
  if ((_instance() && _instance() != this) || initInProgress()) {
    _inert = true;  // a later copy of the root stays as it is and does nothing
    return;
  }
  _instance() = this;
  engine().DontDestroyOnLoad(gameObject());
  if (!GetComponent<PQ>()) gameObject()->AddComponent<PQ>();
  if (StartupUI* ui = FindStartupUI()) {
    ui->Init();
    ui->ActiveLoading(showLoadingUI);
  }
  StartCoroutine(IncrementalInit());
}

void VyApi::OnDestroy() {
  if (_instance() == this) _instance() = nullptr;
}

void VyApi::VisitFields(engine::FieldVisitor& v) {
  v.Field("cacheAd", cacheAd);
  v.Field("maxTimeout", maxTimeout);
  v.Field("showLoadingUI", showLoadingUI);
  v.Field("actionReady", actionReady, {"Nothing", "LoadScene", "ActiveObject"});
  v.Field("startScene", startScene);
  v.Field("loadAsync", loadAsync);
  v.Field("activateObject", activateObject);
}

void VyApi::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("_ShowStartMessage", &VyApi::_ShowStartMessage);
}

// ---------------------------------------------------------------- the staged start-up

engine::Routine VyApi::IncrementalInit() {
  engine::Engine& engine = this->engine();

  // 1. The analytics platform's dependency check; its answer may come on a worker thread
  //    and only sets the two flags.
  waitForFirebase() = true;
  std::shared_ptr<VyApiState::Flags> flags = State().flags;
  sdk::analytics::AnalyticsPlatform::Default().CheckAndFixDependenciesAsync([flags](sdk::analytics::DependencyStatus status) {
    if (status == sdk::analytics::DependencyStatus::Available) {
      flags->firebaseReady = true;
    } else {
      engine::Log::Error("veyra", "Could not resolve all Firebase dependencies: " +
                                      std::string(sdk::analytics::DependencyStatusName(status)));
      flags->firebaseReady = false;
    }
    flags->waitForFirebase = false;
  });

  // 2. At most 5 seconds of frame time for it. The answer comes from another thread in real
  //    time, so meanwhile a simulated clock keeps pace with the wall clock: otherwise fast
  //    headless frames would use up the budget before the check could answer.
  {
    RealTimePacingHold hold(engine.clock());
    double budget = 5;
    while (waitForFirebase() && budget > 0) {
      budget -= engine.clock().DeltaTime();
      co_await engine::NextFrame{};
    }
  }
  _startupStage() = 1;

  // 3. The online settings document.
  co_await GetOnlineSettings();
  _startupStage() = 2;

  // 4.-5.
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForEndOfFrame{};
  Init(false);
  _startupStage() = 3;

  // 6.-9. The waits for initialisation, the ad networks and the first interstitial share one
  // budget of maxTimeout + 1 seconds of real time, counted in the frames they wait. Each asks
  // again every frame, so start-up goes on in the frame the awaited thing happens rather than
  // at the next whole second (the player looks at the start-up screen meanwhile).
  engine::Clock& clock = engine.clock();
  const double budget = maxTimeout + 1.0;
  double waited = 0;

  // 6. Initialisation.
  for (;;) {
    // Without a settings asset or profile initialisation can never finish: waiting out the
    // budget for it would only hold the app on its boot scene for twenty seconds.
    const bool cannotInit = !initDone() && _settings && !_settings->BuildProfile();
    if (waited >= budget || initDone() || cannotInit) {
      if (initDone()) _startupStage() = 4;
      co_await engine::WaitForSecondsRealtime(0.8);
      break;
    }
    const double before = clock.RealtimeSinceStartup();
    co_await engine::NextFrame{};
    waited += clock.RealtimeSinceStartup() - before;
  }
  _startupStage() = 4;

  // 7. Consent still open, a TCF string stored, or no initialisation: no ad waits.
  using VY::Privacy::API::vyPrivacy;
  const bool skipAdWaits = (vyPrivacy::IsUserQualifiedForConsent() && vyPrivacy::IsConsentEmpty(vyPrivacy::TOPIC_BASIC)) ||
                           !vyPrivacy::GetTcfData().empty() || !initDone();
  if (!skipAdWaits) {
    co_await engine::WaitForEndOfFrame{};

    // 8. The ad orchestrator's initialisation.
    while (waited < budget && _ads && !_ads->AreAdsInitialized()) {
      const double before = clock.RealtimeSinceStartup();
      co_await engine::NextFrame{};
      waited += clock.RealtimeSinceStartup() - before;
    }
    _startupStage() = 5;

    // 9. The first interstitial.
    if (cacheAd && _ads) {
      _ads->gameObject()->SendMessage("CacheAdStartUp");
      co_await engine::WaitForEndOfFrame{};
      co_await engine::WaitForEndOfFrame{};
      while (waited < budget && _ads && (PQ::HasTask(Veyra::Ads::pq_ad_interstitial) || _ads->IsLoadingAd())) {
        const double before = clock.RealtimeSinceStartup();
        co_await engine::NextFrame{};
        waited += clock.RealtimeSinceStartup() - before;
      }
    }
  }
  _startupStage() = 6;

  // 10. Ready.
  if (_settings) _settings->gameObject()->SendMessage("ApplyToProfile");
  std::vector<engine::GameObject*> tops;
  engine.ForEachObject([&tops](engine::GameObject* go) {
    if (!go->parent() && go->IsAlive() && go->activeInHierarchy()) tops.push_back(go);
  });
  for (engine::GameObject* go : tops) {
    engine::WeakRef<engine::GameObject> alive(go);  // an earlier receiver may have destroyed it
    if (alive) go->BroadcastMessage("OnVyReady", {}, engine::SendMessageOptions::DontRequireReceiver);
  }
  _startupStage() = STARTUP_STAGES;
  OnInitComplete().Invoke(initDone());

  // 11. The start-up screen, or the ready action.
  if (StartupUI* ui = FindStartupUI()) {
    ui->TryActivateMessage();
    co_return;
  }
  PerformReadyAction();
}

void VyApi::PerformReadyAction() {
  // An empty startScene or a null activateObject makes its action do nothing, so with the default
  // settings and no scene name the app stays on the boot scene.
  switch (actionReady) {
    case ActionReady::ActiveObject:
      if (activateObject) activateObject->SetActive(true);
      break;
    case ActionReady::LoadScene:
      if (!startScene.empty()) {
        if (loadAsync) (void)engine::SceneManager::LoadSceneAsync(startScene);
        else (void)engine::SceneManager::LoadScene(startScene);
      }
      break;
    case ActionReady::Nothing:
      break;
  }
}

// ---------------------------------------------------------------- initialisation

void VyApi::Init(bool forceInstant) {
  if (initDone() || initInProgress()) return;
  if (!_instance()) {
    // The children go under the root; without one there is nothing to build on.
    engine::Log::Error("veyra", "no VyApi root in the scene: the framework cannot initialise");
    return;
  }
  initInProgress() = true;
  VyApi* root = _instance();

  (void)engine::Application::RequestAdvertisingIdentifierAsync(
      [](const std::string& id, bool, const std::string&) { adID() = id; });

  engine::GameObject* settingsObject = engine::GameObject::Create("[settings]", root->gameObject());
  Veyra::Settings* settings = settingsObject->AddComponent<Veyra::Settings>();
  root->_settings = settings;
  settingsObject->SendMessage("SystemInit", {}, engine::SendMessageOptions::DontRequireReceiver);

  settings->LoadSettings([forceInstant] {
    if (!forceInstant && _instance()) _instance()->InitAfterSettings();
  });
  root->InitOrrery(settings);
  if (settings->BuildProfile() && settings->BuildProfile()->enableVRAtStart)
    if (StartupUI* ui = FindStartupUI()) ui->EnterVRMode();
  UpdateSessionData(settings->GetAppVersion());
  OnOverrideOnlineSettings().Invoke(settings);

  if (forceInstant) {
    root->InitAfterSettings();
  } else if (!settings->StartedRemoteConfig() && settings->BuildProfile()) {
    // No remote-configuration fetch will signal its end. Asked of the settings rather than
    // of firebaseReady() again, which a late dependency answer may have turned on meanwhile.
    // Without a settings asset or profile (logged) the services are not made at all.
    root->InitAfterSettings();
  }
}

void VyApi::InitAfterSettings() {
  if (initDone()) return;
  engine::Log::Info("veyra", "========================== InitAfterSettings");
  engine::GameObject* sett = _settings ? _settings->gameObject() : nullptr;
  auto create = [this, sett](const char* name, auto*& field) {
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
    engine::GameObject* go = engine::GameObject::Create(name, gameObject());
    field = go->AddComponent<T>();
    go->SendMessage("SystemInit", engine::MessageArg(static_cast<engine::Object*>(sett)),
                    engine::SendMessageOptions::DontRequireReceiver);
  };
  create("[analytics]", _analytics);
  create("[ads]", _ads);
  create("[play]", _play);
  create("[input]", _input);
  create("[notifications]", _notifications);
  create("[vr]", _vrSystem);

  CrossPromoData::InitCrossPromos([](int) {});
  if (firebaseReady() && _analytics && _settings && _settings->BuildProfile())
    _analytics->TrackUserProperty("vy_buildprofile", Internal::ToLower(_settings->BuildProfile()->name));
  initDone() = true;
  initInProgress() = false;
  engine::Log::Info("veyra", "init done");
}

void VyApi::InitOrrery(Veyra::Settings* settings) {
  Veyra::BuildProfile* bp = settings ? settings->BuildProfile() : nullptr;
  // Both values must be present; one alone disables the service.
  if (!bp || bp->orqApiKey.empty() || bp->orqAppId.empty()) {
    Orrery::DisableService();
    return;
  }
  if (engine::FindObjectOfType<Orrery>(true)) return;
  // Created without a parent, so GetChildHandler does not find it among the root's children.
  engine::GameObject* go = engine::GameObject::Create("Orrery");
  Orrery* orrery = go->AddComponent<Orrery>();
  orrery->autoInitialize = false;
  go->AddComponent<CrossPromoService>();
  orrery->Initialize(bp->orqAppId, "");
}

namespace {
// A stored counter one higher, stopping at the largest int (the stored format is an int).
int CountedOnce(int stored) { return stored < std::numeric_limits<int>::max() ? stored + 1 : stored; }
}  // namespace

void VyApi::UpdateSessionData(const std::string& appVersion) {
  using engine::PlayerPrefs;
  if (!_sessionDataDone()) {
    PlayerPrefs::SetInt(C_BOOTS, CountedOnce(PlayerPrefs::GetInt(C_BOOTS, 0)));
    if (PlayerPrefs::GetString(C_FIRST_VERSION).empty()) PlayerPrefs::SetString(C_FIRST_VERSION, appVersion);
    const std::string last = PlayerPrefs::GetString(C_LAST_VERSION, "");
    if (!last.empty() && last != appVersion) {
      _isUpdateSession() = true;
      PlayerPrefs::SetInt(C_UPDATES, CountedOnce(PlayerPrefs::GetInt(C_UPDATES, 0)));
    }
    PlayerPrefs::SetString(C_LAST_VERSION, appVersion);
    InitUserId();
    (void)PlayerPrefs::Save();
  }
  _sessionDataDone() = true;
}

void VyApi::InitUserId() {
  _userID() = engine::PlayerPrefs::GetString(C_UID, "");
  if (!_userID().empty()) return;
  const int64_t seconds = GetTimeMillis() / 1000;
  const int middle = engine::Random::Range(1000, 1000000);
  const int last = engine::Random::Range(0, 10000);
  _userID() = std::to_string(seconds) + "x" + std::to_string(middle) + "x" + std::to_string(last);
  engine::PlayerPrefs::SetString(C_UID, _userID());
  (void)engine::PlayerPrefs::Save();
}

// ---------------------------------------------------------------- static queries

Veyra::Settings* VyApi::Settings() {
  Init(true);
  return _instance() ? _instance()->_settings : nullptr;
}
Veyra::Analytics* VyApi::Analytics() {
  Init(true);
  return _instance() ? _instance()->_analytics : nullptr;
}
Veyra::Ads* VyApi::Ads() {
  Init(true);
  return _instance() ? _instance()->_ads : nullptr;
}
Veyra::Play* VyApi::Play() {
  Init(true);
  return _instance() ? _instance()->_play : nullptr;
}
Veyra::VRSystem* VyApi::VR() {
  Init(true);
  return _instance() ? _instance()->_vrSystem : nullptr;
}
Veyra::Notifications* VyApi::Notifications() {
  Init(true);
  return _instance() ? _instance()->_notifications : nullptr;
}
Veyra::ControlInput* VyApi::Input() {
  Init(true);
  return _instance() ? _instance()->_input : nullptr;
}

// Holds both before the first count (0) and after it (1).
bool VyApi::IsFirstSession() { return engine::PlayerPrefs::GetInt(C_BOOTS, 0) < 2; }
int VyApi::GetBootCount() { return engine::PlayerPrefs::GetInt(C_BOOTS, 1); }
int VyApi::GetUpdateCount() { return engine::PlayerPrefs::GetInt(C_UPDATES, 0); }

void VyApi::QuitApp() {
  if (initDone() && _instance() && _instance()->_vrSystem && _instance()->_vrSystem->vrSystem() == VRSystem::VR_OCULUS) return;
  engine::Application::Quit();
}

int64_t VyApi::GetTimeMillis() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  // Falls back to the system clock when no engine exists.
  const double utc = e ? e->clock().UtcNow() : engine::Clock::SystemUtcNow();
  // 1.0625 seconds becomes 1062.5, then 1063. floor, unlike a bare cast, rounds times before 1970
  // in the same direction.
  return static_cast<int64_t>(std::floor(utc * 1000.0 + 0.5));
}

std::string VyApi::GetPlatformString() {
  return Veyra::Settings::GetDeviceTypeHelper() == DeviceType::TV ? "androidtv" : "android";
}

// ---------------------------------------------------------------- instance operations

void VyApi::QuitWithDelay(float delay) {
  engine().clock().SetTimeScale(1);
  StartCoroutine(QuitRoutine(delay));
}

engine::Routine VyApi::QuitRoutine(float delay) {
  co_await engine::WaitForSeconds(delay);
  engine::Application::Quit();
}

engine::GameObject* VyApi::GetChildHandler(const std::string& name) const {
  // Brackets belong to the name: "[ADS]" finds "[ads]", but "ads" does not.
  const std::string wanted = Internal::ToLower(name);
  for (engine::GameObject* child : gameObject()->children())
    if (Internal::ToLower(child->name) == wanted) return child;
  return nullptr;
}

void VyApi::ActiveChildHandler(const std::string& name, bool toRoot) {
  engine::GameObject* child = GetChildHandler(name);
  if (!child) return;
  // Detached before activation, so the child wakes at the top level and no longer depends on the
  // root being active.
  if (toRoot) child->SetParent(nullptr);
  child->SetActive(true);
}

void VyApi::_ShowStartMessage() { _didShowStartMessage() = true; }

}  // namespace Veyra
