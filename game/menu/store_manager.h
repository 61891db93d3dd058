// StoreManager: the offer to open the next locked level at once for watching a rewarded
// video. The offer shows only when the settings allow rewarded videos ("allow_rewarded" =
// "true"), a level is still locked and a video can be shown; a reward of any amount opens
// the next level.
// Depends on: MainMenuManager, framework ads and settings.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

class MainMenuManager;
namespace Veyra {
class Ads;
}

class StoreManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(StoreManager)

  /// The offer to open the next level for a rewarded ad.
  engine::GameObject* levelsForAd = nullptr;
  /// The scene's menu, looked up when created.
  MainMenuManager* _mm = nullptr;
  /// Rewarded videos are allowed by the settings.
  bool _allowRewarded = false;

  /// Button: shows a rewarded video.
  void OnClickRewardedAd();
  /// A reward (any amount): opens the next locked level and flushes the preferences.
  void OnReward(int amount);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  engine::WeakRef<Veyra::Ads> ads_;
  int rewardListener_ = 0;
};
