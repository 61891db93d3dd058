// Ads: provider lists, cache walks through the task queue, shows with cooldowns, rewards.
#include "framework/ads/ads.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "framework/ads/ads_seams.h"
#include "framework/ads/providers/max_ads_provider.h"
#include "framework/ads/providers/max_rwd_ads_provider.h"
#include "framework/ads/providers/poki_ads_provider.h"
#include "framework/ads/providers/poki_rewarded_ads_provider.h"
#include "framework/core/analytics.h"
#include "framework/core/build_profile.h"
#include "framework/core/pq.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/services/application.h"

namespace Veyra {

namespace {

constexpr const char* TAG = "veyra";
// The cache walks look at a provider's loading state five times a second, so the end of a load is
// noticed up to about 0.2 seconds late.
constexpr double WALK_POLL_SECONDS = 0.2;

std::string Lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// "Some available provider of the list ...": the walks and queries below all skip the
// providers that are not available, whatever else they answer.
template <class Pred>
AdProviderBase* FirstAvailable(const std::vector<AdProviderBase*>& list, Pred pred) {
  // List order is priority: the first match wins. Null entries are skipped before anything is
  // called on them, and `pred` runs only on providers that are available.
  for (AdProviderBase* p : list)
    if (p && p->IsAvailable() && pred(*p)) return p;
  return nullptr;
}

// Guard of the cache calls: a ready ad or a running load anywhere in the list makes a new walk
// pointless.
bool AnyHasOrLoads(const std::vector<AdProviderBase*>& list) {
  return FirstAvailable(list, [](AdProviderBase& p) { return p.HasAd() || p.IsLoadingAd(); }) != nullptr;
}

void TrackImpression(const std::string& provider, int type) {
  if (Analytics* analytics = VyApi::Analytics()) analytics->TrackAdImpression(provider, type, true);
}

}  // namespace

namespace {

// What Ads keeps for one run, held by the engine.
struct AdsState final : engine::EngineService {
  bool isAdInterstitialActive = false;
};

AdsState& AdsStateOf() { return engine::Engine::Current().Service<AdsState>(); }

}  // namespace

bool& Ads::isAdInterstitialActive() { return AdsStateOf().isAdInterstitialActive; }


float Ads::Now() { return engine::Time::realtimeSinceStartup(); }

void Ads::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  // These strings are the message names senders use. The root starts the component with
  // "SystemInit", so renaming one here breaks its sender without a compile error.
  table.On("SystemInit", &Ads::SystemInit);
  table.On("CacheAdStartUp", &Ads::CacheAdStartUp);
}

// ---------------------------------------------------------------- set-up

void Ads::SystemInit(engine::GameObject* sett) {
  Settings* settings = sett ? sett->GetComponent<Settings>() : nullptr;
  // Without settings _bp stays null. The providers are still created, cooldowns count as 0 and the
  // features that need a profile report themselves as off.
  _bp = settings ? settings->BuildProfile() : nullptr;
  InitIntegrations(settings);
}

engine::GameObject* Ads::CreateProviderObject(const std::string& name) {
  // Names need not be unique: the interstitial and the rewarded list each create their own "[max]"
  // and "[poki]" child.
  return engine::GameObject::Create("[" + name + "]", gameObject());
}

void Ads::InitIntegrations(Settings* settings) {
  adProvidersVR.clear();

  adProviders = {CreateProviderObject("max")->AddComponent<MaxAdsProvider>(),
                 CreateProviderObject("poki")->AddComponent<PokiAdsProvider>()};
  // Only the interstitial list follows the profile's priority; the rewarded list keeps the order
  // in which it is built.
  if (_bp && !_bp->adsPriority.empty()) OrderProviders(_bp->adsPriority, adProviders);

  adProvidersRwdVideo = {CreateProviderObject("max")->AddComponent<MaxRwdAdsProvider>(),
                         CreateProviderObject("poki")->AddComponent<PokiRewardedAdsProvider>()};

  // A provider may answer at once or frames later; each answer only counts.
  engine::WeakRef<Ads> self(this);
  // Builds a completion callback for one of the three counters, chosen by member pointer. The
  // success flag is ignored, so a failed initialisation also counts as finished. The weak
  // reference turns an answer that arrives after this component is gone into a no-op.
  auto counter = [self](int Ads::*count) {
    return [self, count](bool) {
      if (Ads* ads = self.Get()) ++(ads->*count);
    };
  };
  // The loops run over copies, so an Init that leads to a change of the member list cannot
  // invalidate the iteration. All lists are filled before the first Init, because
  // AreAdsInitialized compares the counters with the list sizes.
  for (AdProviderBase* p : std::vector<AdProviderBase*>(adProvidersVR)) p->Init(settings, false, counter(&Ads::doneCountVR));
  for (AdProviderBase* p : std::vector<AdProviderBase*>(adProviders)) p->Init(settings, false, counter(&Ads::doneCountInt));
  for (AdProviderBase* p : std::vector<AdProviderBase*>(adProvidersRwdVideo)) p->Init(settings, true, counter(&Ads::doneCountRwd));
}

// Puts the provider named by entry i into position i by swapping, so displaced providers move to
// the vacated place. With providers a, b, c and "c;a", step 0 swaps a and c to give c, b, a; step
// 1 swaps b and a to give c, a, b. Entries beyond the number of providers are ignored.
void Ads::OrderProviders(const std::string& prio, std::vector<AdProviderBase*>& provs) {
  std::vector<std::string> entries;
  size_t from = 0;
  while (true) {
    size_t at = prio.find(';', from);
    // The last entry runs to the end of the string, so a text without ";" gives one entry and a
    // trailing ";" adds an empty one. Spaces are kept and would prevent a name from matching.
    entries.push_back(prio.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  for (size_t i = 0; i < entries.size() && i < provs.size(); ++i) {
    const std::string& newP = entries[i];
    std::string origP = provs[i]->GetName();
    // An entry that matches no provider leaves the list as it is but still uses up its position.
    if (origP != newP) SwapProvider(provs, origP, newP);
  }
}

void Ads::SwapProvider(std::vector<AdProviderBase*>& provs, const std::string& origP, const std::string& newP) {
  if (origP == newP) return;
  const std::string origLower = Lower(origP), newLower = Lower(newP);
  // -1 means not found. Both names must be found before anything is exchanged, so an unknown
  // network in the priority list cannot disturb the order. The entries are dereferenced unchecked
  // and must not be null.
  int origIndex = -1, newIndex = -1;
  for (size_t i = 0; i < provs.size(); ++i) {
    std::string name = Lower(provs[i]->GetName());
    if (name == origLower) origIndex = static_cast<int>(i);
    if (name == newLower) newIndex = static_cast<int>(i);
  }
  if (origIndex >= 0 && newIndex >= 0) std::swap(provs[origIndex], provs[newIndex]);
}

bool Ads::AreAdsInitialized() {
  engine::Log::Info(TAG, std::to_string(doneCountVR) + ";" + std::to_string(doneCountInt) + ";" + std::to_string(doneCountRwd));
  // An empty list counts as finished, since 0 equals 0. With no VR provider and two in each other
  // list, the result is true when the log shows "0;2;2".
  return doneCountVR == static_cast<int>(adProvidersVR.size()) && doneCountInt == static_cast<int>(adProviders.size()) &&
         doneCountRwd == static_cast<int>(adProvidersRwdVideo.size());
}

// ---------------------------------------------------------------- caching

void Ads::CacheAdStartUp() {
  // Only providers that accept the start-up cache are asked here; an ad held by one that declines
  // does not stop the walk.
  if (FirstAvailable(adProviders, [](AdProviderBase& p) { return p.UseForStartAd() && (p.HasAd() || p.IsLoadingAd()); }))
    return;
  // The task name is shared with CacheAd, so a pending task from either one keeps the other from
  // queueing. This path leaves last_cache_call_interstitial alone, so it does not start the
  // cooldown of CacheAd.
  if (!PQ::HasTask(pq_ad_interstitial))
    PQ::AddTask(pq_ad_interstitial, StartCacheWalk(), TaskPriority::Low, nullptr, nullptr, static_cast<float>(pq_maxWait));
}

engine::Routine Ads::StartCacheWalk() {
  // The component can be destroyed while the walk is suspended. `self` is therefore tested at the
  // head of each pass, before the member list is read again.
  engine::WeakRef<Ads> self(this);
  engine::Log::Info(TAG, "================== start cache");
  for (size_t i = 0; self && i < adProviders.size(); ++i) {
    // The provider is held weakly too, because it may disappear during a wait; each use after the
    // wait tests it first.
    engine::WeakRef<AdProviderBase> p(adProviders[i]);
    if (!p || !p->IsAvailable() || !p->UseForStartAd()) continue;
    // The load is started before the state is polled, so a provider that is ready or has failed at
    // once costs no wait. If provider 0 ends its load without an ad, the walk goes on to provider
    // 1; the first one with an ad ends it.
    p->CacheAd();
    engine::Log::Info(TAG, "================== cacheAd (called)");
    while (p && p->IsLoadingAd()) co_await engine::WaitForSecondsRealtime(WALK_POLL_SECONDS);
    if (p && p->HasAd()) {
      engine::Log::Info(TAG, "================== cache has ad");
      co_return;
    }
  }
}

// The same walk for any list, without the UseForStartAd filter. `providers` points at a member of
// this component, so it may be dereferenced only after `self` has been found alive, which the
// order of the loop condition ensures.
engine::Routine Ads::CacheWalk(std::vector<AdProviderBase*>* providers) {
  engine::WeakRef<Ads> self(this);
  for (size_t i = 0; self && i < providers->size(); ++i) {
    engine::WeakRef<AdProviderBase> p((*providers)[i]);
    if (!p || !p->IsAvailable()) continue;
    p->CacheAd();
    while (p && p->IsLoadingAd()) co_await engine::WaitForSecondsRealtime(WALK_POLL_SECONDS);
    if (p && p->HasAd()) co_return;
  }
}

void Ads::CacheAd() {
  const float now = Now();
  // A time of 0 means no earlier call. After a walk queued at 12 s, calls are ignored until the
  // clock reaches 17 s.
  if (last_cache_call_interstitial > 0 && now < last_cache_call_interstitial + CACHE_CALL_COOLDOWN) return;
  if (PQ::HasTask(pq_ad_interstitial)) return;
  if (AnyHasOrLoads(adProviders)) return;
  // The time is stored only once every guard has passed, so refused calls do not prolong the
  // cooldown.
  last_cache_call_interstitial = now;
  PQ::AddTask(pq_ad_interstitial, CacheWalk(&adProviders), TaskPriority::Medium, nullptr, nullptr,
              static_cast<float>(pq_maxWait));
}

void Ads::CacheRewardedVideo() {
  const float now = Now();
  if (last_cache_call_rwd > 0 && now < last_cache_call_rwd + CACHE_CALL_COOLDOWN) return;
  // Rewarded caching has its own task name and timestamp, so it neither blocks nor is blocked by
  // an interstitial walk through these guards.
  if (PQ::HasTask(pq_ad_rewarded)) return;
  if (AnyHasOrLoads(adProvidersRwdVideo)) return;
  last_cache_call_rwd = now;
  PQ::AddTask(pq_ad_rewarded, CacheWalk(&adProvidersRwdVideo), TaskPriority::Low, nullptr, nullptr,
              static_cast<float>(pq_maxWait));
}

void Ads::CacheVRAd() {
  const float now = Now();
  if (last_cache_call_vr > 0 && now < last_cache_call_vr + CACHE_CALL_COOLDOWN) return;
  if (AnyHasOrLoads(adProvidersVR)) return;
  last_cache_call_vr = now;
  // No task name protects this walk; the cooldown and the check for a ready or loading ad are its
  // only guards. With an empty list the routine ends on its first pass.
  StartCoroutine(CacheWalk(&adProvidersVR));
}

void Ads::CacheAdWithRetry(int retries, float intervalTime) {
  if (intervalTime <= 0) intervalTime = 0.1f;
  // INT_MAX stands for "no limit": the routine counts down from it and in practice stops only when
  // an ad is ready or loading.
  if (retries <= 0) retries = INT_MAX;
  StartCoroutine(CacheWithRetry(retries, intervalTime));
}

engine::Routine Ads::CacheWithRetry(int retries, float intervalTime) {
  while (true) {
    // The state is checked before each call and again after each wait. With 3 retries and a 1
    // second interval, CacheAd is called at 0, 1 and 2 seconds, and the check at 3 seconds ends
    // the routine. A call that CacheAd's own guards turn away still uses up a retry.
    if (HasAd() || IsLoadingAd() || retries <= 0) co_return;
    CacheAd();
    co_await engine::WaitForSecondsRealtime(intervalTime);
    --retries;
  }
}

// ---------------------------------------------------------------- showing

void Ads::ShowAd(bool useCooldown) {
  // Readiness is tested before the cooldown, so the cooldown message is logged only when an ad was
  // actually held back.
  if (!HasAd()) return;
  if (useCooldown && GetRemainingCooldown() > 0) {
    engine::Log::Info(TAG, "wait ad cooldown");
    return;
  }
  AdProviderBase* p = FirstAvailable(adProviders, [](AdProviderBase& q) { return q.HasAd(); });
  if (!p) return;
  // The impression is recorded before the provider is told to show, so it counts the request and
  // not a confirmed display.
  TrackImpression(p->GetName(), Analytics::AD_INTERSTITIAL);
  p->ShowAd();
  // The cooldown starts with the show, not when the ad closes, and also when the caller passed
  // useCooldown as false.
  lastAdTime = Now();
}

void Ads::ShowRewardedVideo() {
  if (!HasRewardedVideo()) return;
  AdProviderBase* p = FirstAvailable(adProvidersRwdVideo, [](AdProviderBase& q) { return q.HasAd(); });
  if (!p) return;
  TrackImpression(p->GetName(), Analytics::AD_REWARDED_VIDEO);
  p->ShowAd();
  // A rewarded video never waits for the cooldown, but the profile can let it start one, which
  // then holds back interstitials. Without a profile it starts none.
  if (_bp && _bp->rewardedGivesCooldown) lastAdTime = Now();
}

void Ads::ShowVRAd(bool useCooldown) {
  if (!HasVRAd()) return;
  // The cooldown applies only if both the caller and the profile ask for it; without a profile VR
  // ads neither wait for a cooldown nor start one.
  if (useCooldown && _bp && _bp->vrUseCooldown && GetRemainingCooldown() > 0) {
    engine::Log::Info(TAG, "wait ad cooldown");
    return;
  }
  AdProviderBase* p = FirstAvailable(adProvidersVR, [](AdProviderBase& q) { return q.HasAd(); });
  if (!p) return;
  TrackImpression(p->GetName(), Analytics::AD_VR);
  p->ShowAd();
  if (_bp && _bp->vrGivesCooldown) lastAdTime = Now();
}

void Ads::ShowVRAdMonoscopic(bool useCooldown) {
  if (!HasVRAdMonoscopicSupport()) return;
  if (useCooldown && _bp && _bp->vrUseCooldown && GetRemainingCooldown() > 0) {
    engine::Log::Info(TAG, "wait ad cooldown");
    return;
  }
  AdProviderBase* p = FirstAvailable(adProvidersVR, [](AdProviderBase& q) {
    // Both conditions must hold for the same provider; one with a ready ad but no monoscopic
    // support is passed over in favour of a later one.
    return q.HasAd() && q.SupportsEx(AdProviderBase::ADSUPPORTEX::VRMonoscopic);
  });
  if (!p) return;
  TrackImpression(p->GetName(), Analytics::AD_VR);
  // AdProviderBase has no monoscopic show method, so the request goes by message name to the
  // provider's object, where a supporting provider must handle it.
  p->gameObject()->SendMessage("ShowAdMonoscopic");
  if (_bp && _bp->vrGivesCooldown) lastAdTime = Now();
}

void Ads::RewardUser(int amount) {
  if (Analytics* analytics = VyApi::Analytics()) analytics->TrackAdReward(amount);
  OnReward.Invoke(amount);
}

// ---------------------------------------------------------------- queries

bool Ads::HasAd() { return FirstAvailable(adProviders, [](AdProviderBase& p) { return p.HasAd(); }) != nullptr; }
bool Ads::IsLoadingAd() { return FirstAvailable(adProviders, [](AdProviderBase& p) { return p.IsLoadingAd(); }) != nullptr; }
bool Ads::CanShowAd() { return HasAd() && !(GetRemainingCooldown() > 0); }
bool Ads::IsAdActive() { return isAdInterstitialActive(); }

std::string Ads::GetCachedAdProvider() {
  AdProviderBase* p = FirstAvailable(adProviders, [](AdProviderBase& q) { return q.HasAd(); });
  return p ? p->GetName() : std::string();
}

bool Ads::HasRewardedVideo() {
  return FirstAvailable(adProvidersRwdVideo, [](AdProviderBase& p) { return p.HasAd(); }) != nullptr;
}
bool Ads::IsLoadingRewardedVideo() {
  return FirstAvailable(adProvidersRwdVideo, [](AdProviderBase& p) { return p.IsLoadingAd(); }) != nullptr;
}
bool Ads::CanShowRewardedVideo() { return HasRewardedVideo(); }

bool Ads::HasVRAd() { return FirstAvailable(adProvidersVR, [](AdProviderBase& p) { return p.HasAd(); }) != nullptr; }
bool Ads::IsLoadingVRAd() { return FirstAvailable(adProvidersVR, [](AdProviderBase& p) { return p.IsLoadingAd(); }) != nullptr; }
bool Ads::CanShowVRAd() {
  // Follows the profile's rule in ShowVRAd: unless VR ads are bound to the cooldown, a ready ad is
  // enough.
  if (!(_bp && _bp->vrUseCooldown)) return HasVRAd();
  return HasVRAd() && !(GetRemainingCooldown() > 0);
}
bool Ads::HasVRAdMonoscopicSupport() {
  return FirstAvailable(adProvidersVR, [](AdProviderBase& p) {
           return p.HasAd() && p.SupportsEx(AdProviderBase::ADSUPPORTEX::VRMonoscopic);
         }) != nullptr;
}

// ---------------------------------------------------------------- cooldown

float Ads::GetRemainingCooldown() {
  const float now = Now();
  // The start cooldown is measured from clock zero: with 30 seconds configured, 20 remain at 10 s.
  // While it runs, lastAdTime is not looked at.
  const float s = GetStartCooldownConfig() - now;
  if (s > 0) return s;
  // Without this test, "no ad yet" would be read as an ad shown at clock zero and would block the
  // first one.
  if (lastAdTime <= 0) return 0;
  // With a 60 second cooldown and an ad started at 100 s, 30 seconds remain at 130 s and none from
  // 160 s on.
  const float r = GetCooldownConfig() - (now - lastAdTime);
  return r > 0 ? r : 0;
}

bool Ads::IsWaitingCooldown() { return GetRemainingCooldown() > 0; }
void Ads::IssueAdCooldown() { lastAdTime = Now(); }
float Ads::GetCooldownConfig() { return _bp ? _bp->adCooldownTime : 0; }
float Ads::GetStartCooldownConfig() { return _bp ? _bp->adStartCooldownTime : 0; }

// ---------------------------------------------------------------- audio ads

AudioAdsManager* Ads::InitAudioAd() {
  // Only a created manager is remembered. After a missing key, a missing hook or a Create that
  // returns null, the next call tries again.
  if (_audioAds) return _audioAds;
  if (!_bp || _bp->odeeoApiKey.empty()) return nullptr;
  AudioAdsHooks& hooks = AudioAdsSeam();
  if (!hooks.Create) return nullptr;  // no audio-ad manager in this build
  _audioAds = hooks.Create(*_bp);
  return _audioAds;
}

bool Ads::IsAudioAdAvailable() {
  AudioAdsManager* m = InitAudioAd();
  // Asking for availability can itself create the manager. Each hook is tested before use, because
  // calling an empty std::function throws.
  return m && AudioAdsSeam().IsAvailable && AudioAdsSeam().IsAvailable(m);
}

void Ads::ShowAudioAd() {
  if (AudioAdsManager* m = InitAudioAd(); m && AudioAdsSeam().ShowAd) AudioAdsSeam().ShowAd(m);
}

void Ads::CloseAudioAd() {
  if (AudioAdsManager* m = InitAudioAd(); m && AudioAdsSeam().CloseAd) AudioAdsSeam().CloseAd(m);
}

// ---------------------------------------------------------------- more games, experience ads

bool Ads::HasGetMoreGames() { return _bp && !_bp->getMoreLink.empty(); }

void Ads::ShowGetMoreGames() {
  // This check also guarantees that _bp is not null when the link is read below.
  if (!HasGetMoreGames()) return;
  if (Analytics* analytics = VyApi::Analytics()) analytics->TrackEvent("vy.show-gmg");
  (void)engine::Application::OpenURL(_bp->getMoreLink);
}

bool Ads::SupportsExperienceAds() { return _bp && _bp->enableExperienceAds; }

void Ads::LoadSceneAfterAd(const std::string& scene, bool async, bool useCooldown) {
  // The detour is skipped when the profile does not enable it, or when the caller respects the
  // cooldown and one is running. With 12 seconds left, useCooldown true loads the scene directly
  // and false still takes the detour.
  const bool direct = !SupportsExperienceAds() || (useCooldown && GetRemainingCooldown() > 0);
  ExperienceAdHooks& hooks = ExperienceAdSeam();
  if (!direct && hooks.LoadAd) {
    hooks.LoadAd(scene, async);
    return;
  }
  // Reached with `direct` false only if the detour was wanted but no hook is installed. The scene
  // is still loaded, so the player is not left behind.
  if (!direct) engine::Log::Warning(TAG, "experience ads are not built in: loading " + scene + " directly");
  if (async) (void)engine::SceneManager::LoadSceneAsync(scene);
  else (void)engine::SceneManager::LoadScene(scene);
}

void Ads::LoadExperienceAd(const std::string& sceneAfterAd, bool useCooldown) { LoadSceneAfterAd(sceneAfterAd, false, useCooldown); }

void Ads::LoadExperienceAdAsync(const std::string& sceneAfterAd, bool useCooldown) {
  LoadSceneAfterAd(sceneAfterAd, true, useCooldown);
}

void Ads::PrepareExperienceAd(PrepareExperienceAdMode prepareFor) {
  // Neither the profile nor the cooldown is consulted here; until the hook is installed the call
  // does nothing.
  if (ExperienceAdSeam().PrepareAd) ExperienceAdSeam().PrepareAd(prepareFor);
}

}  // namespace Veyra
