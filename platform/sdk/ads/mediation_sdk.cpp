/*
 * Plays the part of an ad mediation SDK without any network traffic. The static MediationSdk calls
 * find the running engine's MediationSystem, which decides outcomes with random draws against the
 * simulation and queues the resulting events as timed actions, run at the start of a frame. The
 * expected order is SetSdkKey, InitializeSdk, the initialised event, then a load and a show for
 * each ad. The chosen simulation and seed belong to the process and outlast an engine, while
 * units, handlers and pending actions belong to one engine's system.
 */
#include "platform/sdk/ads/mediation_sdk.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"

namespace sdk::ads {
namespace {

constexpr const char* TAG = "ads-sdk";

// Choices shared by every engine in the process. `chosen` wins over `packaged`, and
// `packagedTried` keeps a failed file from being read, and warned about, on each call.
struct ProcessChoices {
  std::optional<AdsSimulation> chosen;
  std::optional<AdsSimulation> packaged;  // read once from the assets folder
  bool packagedTried = false;
  std::optional<uint64_t> seed;
};

// A function-local static is built on first use, so callers do not depend on the order in which
// globals are initialised.
ProcessChoices& Choices() {
  static ProcessChoices c;
  return c;
}

const char* FormatName(AdFormat f) { return f == AdFormat::Interstitial ? "interstitial" : "rewarded"; }

// A fixed range takes no number from the generator. Changing a simulation from 0.5 to [0.5, 1]
// therefore shifts the draws that follow, even with the same seed.
double Draw(engine::Rng& rng, const SimRange& r) {
  if (r.max <= r.min) return r.min;
  return r.min + (r.max - r.min) * static_cast<double>(rng.NextFloat());
}

}  // namespace

// The SDK of one engine: its units, the scheduled deliveries and the events. Deliveries run
// at the start of a frame, in due order (ties in scheduling order).
class MediationSystem final : public engine::EngineSystem {
 public:
  MediationSystem() { ResetState(); }

  [[nodiscard]] int Order() const override { return 5; }  // after input and network
  void OnFrameBegin() override { RunDue(); }

  // Serves both the constructor and MediationSdk::Reset. Pending actions are dropped without
  // running, so a load under way raises no event. `nextId` keeps counting, so ids are not reused.
  void ResetState() {
    sdkKey.clear();
    initStarted = initialized = false;
    configuration.reset();
    onInitialized.Clear();
    interstitial = AdUnitEvents{};
    rewarded = AdUnitEvents{};
    units.clear();
    scheduled.clear();
    showing.reset();
    showingActions.clear();
    cmpShowing = false;
    const ProcessChoices& c = Choices();
    // A set seed makes the run repeatable and leaves the global generator alone; otherwise two
    // global draws are joined into one 64-bit seed.
    rng.Seed(c.seed ? *c.seed : (static_cast<uint64_t>(engine::Random::Global().NextUInt()) << 32 |
                                 engine::Random::Global().NextUInt()));
  }

  [[nodiscard]] double Now() const {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->clock().RealtimeSinceStartup() : 0;
  }

  // Queues an action and returns the id that Cancel takes. A negative delay counts as 0, and even
  // then the action waits for RunDue instead of running inside this call.
  uint64_t Schedule(double delay, std::function<void()> action) {
    uint64_t id = nextId++;
    scheduled.push_back({Now() + std::max(0.0, delay), id, std::move(action)});
    return id;
  }
  // An id whose action has already run is no longer in the list, so cancelling it does nothing.
  void Cancel(uint64_t id) {
    scheduled.erase(std::remove_if(scheduled.begin(), scheduled.end(), [id](const Pending& p) { return p.id == id; }),
                    scheduled.end());
  }
  void RunDue() {
    // Read once, so that time passing while actions run does not pull more of them into this
    // frame.
    double now = Now();
    while (true) {
      // Finds the earliest due action, the lower id winning a tie: with ids 4 and 7 due at 1.0 and
      // id 9 due at 0.5, the order is 9, 4, 7. The search starts again after each action, because
      // an action may add or cancel others.
      auto next = scheduled.end();
      for (auto it = scheduled.begin(); it != scheduled.end(); ++it)
        if (it->due <= now && (next == scheduled.end() || it->due < next->due ||
                               (it->due == next->due && it->id < next->id)))
          next = it;
      if (next == scheduled.end()) return;
      // Moved out and erased before the call: the action may change `scheduled`, which would
      // invalidate `next` and destroy a function that is still running.
      auto action = std::move(next->action);
      scheduled.erase(next);
      action();
    }
  }

  // Load state of one ad unit in one format. `loading` holds from Load until its delivery, and
  // `ready` from a filled delivery until Show takes the ad.
  struct Unit {
    bool loading = false;
    std::optional<AdInfo> ready;
  };
  // Creates an idle entry on first use, so queries use find() instead. References stay good while
  // other units are added, since std::map does not move its entries.
  Unit& UnitOf(AdFormat f, const std::string& id) { return units[{static_cast<int>(f), id}]; }
  AdUnitEvents& EventsOf(AdFormat f) { return f == AdFormat::Interstitial ? interstitial : rewarded; }

  void Load(AdFormat format, const std::string& adUnitId) {
    if (!initialized) {
      engine::Log::Warning(TAG, std::string("Load ") + FormatName(format) + " before the SDK is initialised: ignored");
      return;
    }
    Unit& u = UnitOf(format, adUnitId);
    // A repeated call raises no event of its own; the load under way, or the ad already held,
    // serves it.
    if (u.loading || u.ready) return;
    u.loading = true;
    // Walk the waterfall now, so the draws depend only on the order of calls.
    const AdsSimulation& sim = MediationSdk::Simulation();
    double latency = 0;
    std::optional<AdInfo> filled;
    const SimNetwork* network = nullptr;
    for (const SimNetwork& n : sim.networks) {
      if (format == AdFormat::Interstitial ? !n.interstitial : !n.rewarded) continue;
      // The time of each network asked adds up, including those that do not fill: 0.5 s without a
      // fill and then 1 s with one delivers after 1.5 s. If none fills, the failure arrives after
      // the full sum.
      latency += Draw(rng, n.loadLatency);
      if (rng.NextFloat() < n.fillRate) {
        AdInfo info;
        info.adUnitIdentifier = adUnitId;
        info.format = format;
        info.networkName = n.name;
        info.revenue = Draw(rng, n.revenue);
        filled = info;
        network = &n;
        break;
      }
    }
    std::string networkName = network ? network->name : "";
    // The result is already decided and only its delivery waits. Everything is captured by copy,
    // because the caller's string may be gone by then. The unit is updated before the event is
    // raised, so a handler can show the ad or start another load at once.
    Schedule(latency, [this, format, adUnitId, filled] {
      Unit& unit = UnitOf(format, adUnitId);
      unit.loading = false;
      if (filled) {
        unit.ready = filled;
        EventsOf(format).OnAdLoadedEvent.Raise(adUnitId, *filled);
      } else {
        EventsOf(format).OnAdLoadFailedEvent.Raise(adUnitId, ErrorInfo{ERROR_NO_FILL, "No Fill"});
      }
    });
  }

  // Finds a network by the name kept in AdInfo, since the simulation may have been replaced
  // between load and show. The first of several equal names wins, and the pointer is good only
  // while that simulation stays in place.
  const SimNetwork* NetworkNamed(const std::string& name) const {
    for (const SimNetwork& n : MediationSdk::Simulation().networks)
      if (n.name == name) return &n;
    return nullptr;
  }

  void Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    Unit& u = UnitOf(format, adUnitId);
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.format = format;
    info.placement = placement;
    // Refusals also arrive as scheduled events, so callers handle them like other results. An ad
    // that is ready while another is showing stays ready for a later call.
    if (!initialized || !u.ready || showing) {
      ErrorInfo error{ERROR_NOT_READY, !u.ready ? "No ad is ready" : "Another ad is showing"};
      if (u.ready) info = *u.ready;
      Schedule(0, [this, format, adUnitId, error, info] { EventsOf(format).OnAdDisplayFailedEvent.Raise(adUnitId, error, info); });
      return;
    }
    info = *u.ready;
    info.placement = placement;
    // Done before the failure draw below, so an ad that fails to display is spent too and has to
    // be loaded again.
    u.ready.reset();  // a shown ad is used up
    const SimNetwork* n = NetworkNamed(info.networkName);
    SimNetwork fallback;
    // The ad's network may be absent from the current simulation; the SimNetwork defaults then
    // apply. What is needed from it is copied before this call returns.
    if (!n) n = &fallback;
    if (rng.NextFloat() < n->displayFailRate) {
      Schedule(0, [this, format, adUnitId, info] {
        EventsOf(format).OnAdDisplayFailedEvent.Raise(adUnitId, ErrorInfo{ERROR_DISPLAY_FAILED, "Display failed"}, info);
      });
      return;
    }
    bool clicks = rng.NextFloat() < n->clickRate;
    double duration = n->displayTime;
    Reward reward{n->rewardLabel, n->rewardAmount};
    showing = AdDisplay{info, Now(), duration};  // the overlay covers the screen from the call on
    showingActions.clear();
    showingDisplayed = false;
    // Displayed, clicked and end are queued in this order, so with a display time of 0 their ids
    // still keep them in sequence. With 30 seconds and a click they come at 0, 15 and 30.
    showingActions.push_back(Schedule(0, [this, format, adUnitId, info] {
      showingDisplayed = true;
      EventsOf(format).OnAdDisplayedEvent.Raise(adUnitId, info);
      EventsOf(format).OnAdRevenuePaidEvent.Raise(adUnitId, info);
    }));
    if (clicks)
      showingActions.push_back(Schedule(duration / 2, [this, format, adUnitId, info] {
        EventsOf(format).OnAdClickedEvent.Raise(adUnitId, info);
      }));
    showingActions.push_back(Schedule(duration, [this, format, adUnitId, info, reward] {
      EndShowing(format, adUnitId, info, format == AdFormat::Rewarded ? &reward : nullptr);
    }));
  }

  // Shared by the natural end and by CloseShowing. `showing` is cleared before the events, so a
  // handler can show the next ad straight away. A null `reward` means none was earned; otherwise
  // the reward event comes before the hidden one.
  void EndShowing(AdFormat format, const std::string& adUnitId, const AdInfo& info, const Reward* reward) {
    showing.reset();
    showingActions.clear();
    if (reward) EventsOf(format).OnAdReceivedRewardEvent.Raise(adUnitId, *reward, info);
    EventsOf(format).OnAdHiddenEvent.Raise(adUnitId, info);
  }

  void CloseShowing() {
    if (!showing) return;
    // A copy, because EndShowing resets `showing` and still needs the ad's details afterwards.
    AdDisplay d = *showing;
    // Without this the queued end action would raise the hidden event a second time.
    for (uint64_t id : showingActions) Cancel(id);
    AdFormat format = d.info.format;
    std::string unit = d.info.adUnitIdentifier;
    if (!showingDisplayed) {  // closed in the frame it was shown: its displayed event still counts
      EventsOf(format).OnAdDisplayedEvent.Raise(unit, d.info);
      EventsOf(format).OnAdRevenuePaidEvent.Raise(unit, d.info);
    }
    const SimNetwork* n = NetworkNamed(d.info.networkName);
    // Covers a close that comes after the time is up but before the frame that would run the end
    // action. For an ad of 5 seconds started at 10, closing at 13 earns no reward and closing at
    // 15 does.
    bool complete = Now() - d.startedAt >= d.duration;
    Reward reward{n ? n->rewardLabel : "coins", n ? n->rewardAmount : 0};
    EndShowing(format, unit, d.info, format == AdFormat::Rewarded && complete ? &reward : nullptr);
  }

  // `id` is both the handle for Cancel and the tie-breaker between equal due times.
  struct Pending {
    double due;
    uint64_t id;
    std::function<void()> action;
  };

  std::string sdkKey;
  bool initStarted = false, initialized = false;
  std::optional<SdkConfiguration> configuration;
  MediationEvent<const SdkConfiguration&> onInitialized;
  AdUnitEvents interstitial, rewarded;
  std::map<std::pair<int, std::string>, Unit> units;
  std::vector<Pending> scheduled;
  uint64_t nextId = 1;
  std::optional<AdDisplay> showing;
  std::vector<uint64_t> showingActions;  // displayed, [clicked,] end
  bool showingDisplayed = false;
  bool cmpShowing = false;
  engine::Rng rng;
};

namespace {

// The current engine's SDK, or null (logged) when no engine runs.
MediationSystem* Sdk(const char* operation) {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) {
    engine::Log::Error(TAG, std::string(operation) + ": no engine is running");
    return nullptr;
  }
  return &e->System<MediationSystem>();
}

// The current engine's SDK if one was made, without making one (queries).
MediationSystem* Existing() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindSystem<MediationSystem>() : nullptr;
}

// Stands in for the events when no engine runs, so callers still get a valid reference. It is
// emptied on each call, which drops handlers added to it before.
AdUnitEvents& Placeholder() {
  static AdUnitEvents events;
  events = AdUnitEvents{};
  return events;
}

}  // namespace

// Applies to later draws and lookups; deliveries already queued keep the values they captured.
void MediationSdk::UseSimulation(const AdsSimulation& simulation) { Choices().chosen = simulation; }

// On failure the simulation in use so far stays in force.
bool MediationSdk::UseSimulationFile(const std::string& path) {
  AdsSimulation s;
  std::string error;
  if (!LoadAdsSimulationFile(path, s, error)) {
    engine::Log::Error(TAG, "ad simulation not loaded: " + error);
    return false;
  }
  Choices().chosen = std::move(s);
  engine::Log::Info(TAG, "ad simulation from " + path);
  return true;
}

// The chosen simulation comes first, then the packaged file, then the built-in default, which is
// stored as `packaged` so later calls return it directly. The reference points into the process
// choices, so do not keep it past UseSimulation, UseSimulationFile or Reset.
const AdsSimulation& MediationSdk::Simulation() {
  ProcessChoices& c = Choices();
  if (c.chosen) return *c.chosen;
  if (!c.packagedTried) {
    c.packagedTried = true;
    AdsSimulation s;
    std::string error;
    if (LoadAdsSimulationFile(DefaultAdsSimulationPath(), s, error)) c.packaged = std::move(s);
    else engine::Log::Warning(TAG, "packaged ad simulation not used (" + error + "): one network that always fills");
  }
  if (!c.packaged) c.packaged = DefaultAdsSimulation();
  return *c.packaged;
}

// Remembered for systems made or reset later, and also restarts the draws of the current one.
void MediationSdk::SetSeed(uint64_t seed) {
  Choices().seed = seed;
  if (MediationSystem* s = Existing()) s->rng.Seed(seed);
}

void MediationSdk::Reset() {
  ProcessChoices& c = Choices();
  // The choices go first, because ResetState reads the seed from them; the other way round the old
  // seed would survive in the generator.
  c = ProcessChoices{};
  if (MediationSystem* s = Existing()) s->ResetState();
}

void MediationSdk::SetSdkKey(const std::string& sdkKey) {
  MediationSystem* s = Sdk("SetSdkKey");
  if (!s) return;
  s->sdkKey = sdkKey;
  engine::Log::Info(TAG, "SDK key set: " + MaskKey(sdkKey));
}

void MediationSdk::InitializeSdk() {
  MediationSystem* s = Sdk("InitializeSdk");
  if (!s || s->initStarted) return;
  // `initStarted` is still false here, so the call can be repeated once a key is set.
  if (s->sdkKey.empty()) {
    engine::Log::Error(TAG, "InitializeSdk: no SDK key is set; the SDK stays off");
    return;
  }
  s->initStarted = true;
  const AdsSimulation& sim = Simulation();
  engine::Log::Info(TAG, "initialising with SDK key " + MaskKey(s->sdkKey));
  SdkConfiguration config;
  config.consentFlowUserGeography = sim.consentFlowUserGeography;
  config.countryCode = sim.countryCode;
  // Capturing `s` is sound because the queue holding this action belongs to that same system. The
  // flags are set before the event, so a handler can load ads right away.
  s->Schedule(sim.initLatency, [s, config] {
    s->configuration = config;
    s->initialized = true;
    engine::Log::Info(TAG, "initialised");
    s->onInitialized.Raise(*s->configuration);
  });
}

bool MediationSdk::IsInitialized() {
  MediationSystem* s = Existing();
  return s && s->initialized;
}

// Null until the initialisation delay has passed. The pointer leads into the system's own state,
// so Reset invalidates it.
const SdkConfiguration* MediationSdk::GetSdkConfiguration() {
  MediationSystem* s = Existing();
  return s && s->configuration ? &*s->configuration : nullptr;
}

MediationEvent<const SdkConfiguration&>& MediationSdk::OnSdkInitializedEvent() {
  static MediationEvent<const SdkConfiguration&> placeholder;
  MediationSystem* s = Sdk("OnSdkInitializedEvent");
  if (!s) return placeholder;
  return s->onInitialized;
}

// A refusal calls `done` before this function returns, while an opened flow calls it later from
// the frame loop. `done` may be empty; a null argument means success, and an error it receives
// lives only for the duration of the call.
void MediationSdk::ShowCmpForExistingUser(std::function<void(const ErrorInfo*)> done) {
  MediationSystem* s = Sdk("ShowCmpForExistingUser");
  if (!s || !s->initialized || s->cmpShowing) {
    ErrorInfo error{ERROR_CONSENT_FLOW, s && s->cmpShowing ? "The consent flow is already open"
                                                            : "The SDK is not initialised"};
    if (done) done(&error);
    return;
  }
  s->cmpShowing = true;
  const AdsSimulation& sim = Simulation();
  bool fails = sim.consentFlowFails;
  s->Schedule(sim.consentFlowTime, [s, fails, done = std::move(done)] {
    // Cleared first, so `done` may open the flow again.
    s->cmpShowing = false;
    ErrorInfo error{ERROR_CONSENT_FLOW, "The consent flow failed"};
    if (done) done(fails ? &error : nullptr);
  });
}

bool MediationSdk::IsCmpShowing() {
  MediationSystem* s = Existing();
  return s && s->cmpShowing;
}

namespace {
bool IsReady(AdFormat f, const std::string& adUnitId) {
  MediationSystem* s = Existing();
  if (!s || !s->initialized) return false;
  // find() keeps a mere query from adding a unit to the map.
  auto it = s->units.find({static_cast<int>(f), adUnitId});
  return it != s->units.end() && it->second.ready.has_value();
}
}  // namespace

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) { return IsReady(AdFormat::Interstitial, adUnitId); }

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
  if (MediationSystem* s = Sdk("LoadInterstitial")) s->Load(AdFormat::Interstitial, adUnitId);
}

// The unnamed last argument is accepted and ignored.
void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string&) {
  if (MediationSystem* s = Sdk("ShowInterstitial")) s->Show(AdFormat::Interstitial, adUnitId, placement);
}

AdUnitEvents& MediationSdk::Interstitial() {
  MediationSystem* s = Sdk("Interstitial");
  return s ? s->interstitial : Placeholder();
}

bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) { return IsReady(AdFormat::Rewarded, adUnitId); }

void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
  if (MediationSystem* s = Sdk("LoadRewardedAd")) s->Load(AdFormat::Rewarded, adUnitId);
}

void MediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string&) {
  if (MediationSystem* s = Sdk("ShowRewardedAd")) s->Show(AdFormat::Rewarded, adUnitId, placement);
}

AdUnitEvents& MediationSdk::Rewarded() {
  MediationSystem* s = Sdk("Rewarded");
  return s ? s->rewarded : Placeholder();
}

// The pointer is good only until the ad ends, is closed or the SDK is reset.
const AdDisplay* MediationSdk::Showing() {
  MediationSystem* s = Existing();
  return s && s->showing ? &*s->showing : nullptr;
}

void MediationSdk::CloseShowingAd() {
  if (MediationSystem* s = Existing()) s->CloseShowing();
}

bool MediationSdk::IsLoading(const std::string& adUnitId) {
  MediationSystem* s = Existing();
  if (!s) return false;
  // Tries both formats, because the id alone does not tell which one is loading. The unit keys
  // store AdFormat as an int, so this loop relies on its two values being 0 and 1.
  for (int f = 0; f < 2; ++f) {
    auto it = s->units.find({f, adUnitId});
    if (it != s->units.end() && it->second.loading) return true;
  }
  return false;
}

}  // namespace sdk::ads
