/*
 * Supplies a provider's inert defaults and mutes the global volume around an ad: PauseSound saves
 * and zeroes it, ResumeSound only sets a flag, and the next Update puts the saved value back.
 */
#include "framework/ads/ad_provider_base.h"

#include "framework/ads/ads.h"
#include "framework/core/vy_api.h"
#include "platform/engine/media/audio_listener.h"

namespace Veyra {

void AdProviderBase::Init(Settings*, bool, std::function<void(bool)>) {}

bool AdProviderBase::SupportsEx(ADSUPPORTEX) { return false; }

void AdProviderBase::Reward(int amount) {
  // Without an orchestrator the reward is dropped.
  if (Ads* ads = VyApi::Ads()) ads->RewardUser(amount);
}

void AdProviderBase::PauseSound() {
  _volume = engine::AudioListener::volume();
  engine::AudioListener::set_volume(0);
}

void AdProviderBase::ResumeSound() { restoreSound = true; }

void AdProviderBase::Update() {
  if (!restoreSound) return;
  engine::AudioListener::set_volume(_volume);
  restoreSound = false;
}

}  // namespace Veyra
