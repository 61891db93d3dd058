#include "game/menu/store_manager.h"

#include "framework/ads/ads.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/menu_services.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/prefs/player_prefs.h"

void StoreManager::Awake() {
  _allowRewarded = MenuServices::Variable("allow_rewarded", "") == "true";
  ads_ = MenuServices::Ads();
  if (_allowRewarded)
    if (Veyra::Ads* ads = ads_.Get()) ads->CacheRewardedVideo();
  _mm = engine::FindObjectOfType<MainMenuManager>(true);
}

void StoreManager::OnEnable() {
  if (Veyra::Ads* ads = ads_.Get())
    rewardListener_ = ads->OnReward.Add([this](int amount) { OnReward(amount); });
}

void StoreManager::OnDisable() {
  if (Veyra::Ads* ads = ads_.Get())
    if (rewardListener_) (void)ads->OnReward.Remove(rewardListener_);
  // Zero means not subscribed, so a second disable removes nothing.
  rewardListener_ = 0;
}

void StoreManager::Update() {
  Veyra::Ads* ads = ads_.Get();
  const bool offer = _allowRewarded && _mm && _mm->HasLockedLevels() && ads && ads->CanShowRewardedVideo();
  if (levelsForAd->activeSelf() != offer) levelsForAd->SetActive(offer);
}

void StoreManager::OnClickRewardedAd() {
  if (Veyra::Ads* ads = ads_.Get()) ads->ShowRewardedVideo();
}

void StoreManager::OnReward(int /*amount*/) {
  if (_mm) _mm->UnlockNext();
  (void)engine::PlayerPrefs::Save();
}

void StoreManager::VisitFields(engine::FieldVisitor& v) { v.Required("levelsForAd", levelsForAd); }

void StoreManager::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("OnClickRewardedAd", &StoreManager::OnClickRewardedAd);
}
