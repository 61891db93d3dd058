// Ads: the framework's ad orchestrator. One instance, on the root's "[ads]" child, created by
// the root and sent "SystemInit" with the "[settings]" object. It owns three ordered lists of
// network providers (interstitial, rewarded video, VR), initialises them, caches ads through
// the priority task queue under fixed task names, shows the first ready ad of a kind subject
// to cooldowns, reports every shown ad to analytics and relays rewards to the game. It is
// also the entry point for experience ads, audio ads and the link to more games.
// Every time here is the real-time clock (seconds since start, unaffected by the time scale).
#pragma once
#include <string>
#include <vector>

#include "framework/ads/ad_provider_base.h"
#include "framework/ads/prepare_experience_ad_mode.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/scene/callback_list.h"

namespace engine {
class GameObject;
}

namespace Veyra {

class Settings;
class AudioAdsManager;
struct BuildProfile;

class Ads : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(Ads)

  /// Raised with the reward amount whenever a provider reports a completed rewarded ad.
  engine::CallbackList<int> OnReward;
  /// True while a full-screen ad of any kind is on screen; written only by providers. Starts false.
  static bool& isAdInterstitialActive();
  /// Re-entry guard of the cache calls, in seconds (5).
  static constexpr float CACHE_CALL_COOLDOWN = 5.0f;
  /// Clock time the last cache routine of each kind was queued or started; 0: never.
  float last_cache_call_interstitial = 0;
  float last_cache_call_rwd = 0;
  float last_cache_call_vr = 0;
  /// The active build profile, taken at SystemInit; may be absent.
  BuildProfile* _bp = nullptr;
  /// Clock time the last cooldown-giving ad started; 0: none yet.
  float lastAdTime = 0;
  /// Interstitial providers, in priority order.
  std::vector<AdProviderBase*> adProviders;
  /// Rewarded-video providers, in fixed order.
  std::vector<AdProviderBase*> adProvidersRwdVideo;
  /// VR-ad providers (no VR network is registered: empty).
  std::vector<AdProviderBase*> adProvidersVR;
  /// Providers of each list that reported the end of their initialisation.
  int doneCountVR = 0;
  int doneCountInt = 0;
  int doneCountRwd = 0;
  /// The audio-ad manager, created on first use; null until then.
  AudioAdsManager* _audioAds = nullptr;
  /// Task-queue name of every interstitial cache task.
  static constexpr const char* pq_ad_interstitial = "orq.ad.interstitial";
  /// Task-queue name of every rewarded-video cache task.
  static constexpr const char* pq_ad_rewarded = "orq.ad.rewarded";
  /// Longest wait of a cache task in the queue, in seconds (20).
  static constexpr int pq_maxWait = 20;

  // Set-up (called by the framework root).
  /// Takes the Settings of `sett`, keeps its build profile in _bp, runs InitIntegrations.
  void SystemInit(engine::GameObject* sett);
  /// Builds and initialises the provider lists.
  void InitIntegrations(Settings* settings);
  /// Orders `provs` by the ";"-separated priority list `prio`.
  void OrderProviders(const std::string& prio, std::vector<AdProviderBase*>& provs);
  /// Exchanges the last provider named origP with the last named newP (names lower-cased).
  void SwapProvider(std::vector<AdProviderBase*>& provs, const std::string& origP, const std::string& newP);
  /// Logs "doneVR;doneInt;doneRwd" and tells whether every provider finished its initialisation.
  [[nodiscard]] bool AreAdsInitialized();
  /// The start-up cache ("CacheAdStartUp"): queues the start walk at Low priority.
  void CacheAdStartUp();

  // Interstitials.
  /// Queues the interstitial cache walk ("orq.ad.interstitial", Medium) unless a guard holds.
  void CacheAd();
  /// Calls CacheAd every `intervalTime` seconds (usually 1; 0 or less: 0.1) until an ad is
  /// ready or loading or `retries` calls were made (usually -1; 0 or less: no limit).
  void CacheAdWithRetry(int retries = -1, float intervalTime = 1.0f);
  /// Shows the first ready interstitial; with `useCooldown` (usually) not during a cooldown.
  void ShowAd(bool useCooldown = true);
  [[nodiscard]] bool HasAd();
  [[nodiscard]] bool IsLoadingAd();
  /// A ready interstitial and no cooldown running.
  [[nodiscard]] bool CanShowAd();
  /// Name of the provider whose interstitial would be shown, or "".
  [[nodiscard]] std::string GetCachedAdProvider();
  /// isAdInterstitialActive().
  [[nodiscard]] bool IsAdActive();

  // Rewarded videos.
  /// Queues the rewarded cache walk ("orq.ad.rewarded", Low) unless a guard holds.
  void CacheRewardedVideo();
  /// Shows the first ready rewarded video (never waits for the cooldown).
  void ShowRewardedVideo();
  [[nodiscard]] bool HasRewardedVideo();
  [[nodiscard]] bool IsLoadingRewardedVideo();
  /// Same as HasRewardedVideo.
  [[nodiscard]] bool CanShowRewardedVideo();
  /// Tracks the reward, then raises OnReward(amount).
  void RewardUser(int amount);

  // VR ads.
  /// Runs the VR cache walk at once (outside the queue) unless a guard holds.
  void CacheVRAd();
  void ShowVRAd(bool useCooldown = true);
  /// Sends "ShowAdMonoscopic" to the first ready VR provider that supports monoscopic ads.
  void ShowVRAdMonoscopic(bool useCooldown = true);
  [[nodiscard]] bool HasVRAd();
  [[nodiscard]] bool IsLoadingVRAd();
  [[nodiscard]] bool CanShowVRAd();
  [[nodiscard]] bool HasVRAdMonoscopicSupport();

  // Cooldown.
  /// Seconds until a cooldown-bound ad may show (start cooldown first, then the ordinary one).
  [[nodiscard]] float GetRemainingCooldown();
  /// GetRemainingCooldown() > 0.
  [[nodiscard]] bool IsWaitingCooldown();
  /// Starts the cooldown now (an in-scene ad cube expanded to full view).
  void IssueAdCooldown();
  /// The profile's adCooldownTime, 0 without a profile.
  [[nodiscard]] float GetCooldownConfig();
  /// The profile's adStartCooldownTime, 0 without a profile.
  [[nodiscard]] float GetStartCooldownConfig();

  // Audio ads.
  /// The audio-ad manager, created on first use; null without an audio-ad key.
  AudioAdsManager* InitAudioAd();
  [[nodiscard]] bool IsAudioAdAvailable();
  void ShowAudioAd();
  void CloseAudioAd();

  // Other.
  /// The profile has a link to more games.
  [[nodiscard]] bool HasGetMoreGames();
  /// Tracks "vy.show-gmg" and opens the link to more games.
  void ShowGetMoreGames();
  /// The profile's enableExperienceAds.
  [[nodiscard]] bool SupportsExperienceAds();
  /// Goes to `sceneAfterAd` through the experience-ad scene, or directly when experience ads
  /// are off or (with `useCooldown`, usually) a cooldown runs.
  void LoadExperienceAd(const std::string& sceneAfterAd, bool useCooldown = true);
  /// As LoadExperienceAd, loading asynchronously.
  void LoadExperienceAdAsync(const std::string& sceneAfterAd, bool useCooldown = true);
  /// Prepares an experience ad for the given display (usually Current).
  void PrepareExperienceAd(PrepareExperienceAdMode prepareFor = PrepareExperienceAdMode::Current);

  void DeclareMessages(engine::MessageTable& table) override;

 private:
  /// A new child "[" + name + "]" of this object, for one provider.
  engine::GameObject* CreateProviderObject(const std::string& name);
  engine::Routine StartCacheWalk();
  engine::Routine CacheWalk(std::vector<AdProviderBase*>* providers);
  engine::Routine CacheWithRetry(int retries, float intervalTime);
  [[nodiscard]] static float Now();
  void LoadSceneAfterAd(const std::string& scene, bool async, bool useCooldown);
};

}  // namespace Veyra
