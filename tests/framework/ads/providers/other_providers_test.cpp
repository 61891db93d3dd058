// The base contract and the providers without an SDK of their own: Poki's commercial breaks,
// the unregistered AppLovin and Vungle providers, and the sound pause of the base.
#include <gtest/gtest.h>

#include "framework/ads/providers/app_lovin_provider.h"
#include "framework/ads/providers/poki_ads_provider.h"
#include "framework/ads/providers/poki_rewarded_ads_provider.h"
#include "framework/ads/providers/vungle_provider.h"
#include "platform/engine/media/audio_listener.h"
#include "tests/framework/ads/ads_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using Veyra::AdProviderBase;
using Veyra::Ads;

class ProvidersTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    ads = Start(R"("appLovinKey": "applovin-direct-key")");
    ASSERT_NE(ads, nullptr);
    // The listener is added once per test, before any provider exists, so rewards raised by
    // whichever provider the test makes end up in one list.
    ads->OnReward.Add([this](int amount) { rewards.push_back(amount); });
  }
  template <class T>
  T* Make() {
    return engine::GameObject::Create("[provider]", ads->gameObject())->AddComponent<T>();
  }
  // Returns the answers given while Init() runs. The list is handed back right afterwards, so an
  // empty result means no immediate answer and {false} means exactly one refusal.
  std::vector<bool> InitAnswers(AdProviderBase* p, bool rewardedGroup = false) {
    std::vector<bool> answers;
    p->Init(Veyra::VyApi::Settings(), rewardedGroup, [&](bool ok) { answers.push_back(ok); });
    return answers;
  }

  veyra_test::SceneRef<Ads> ads{"ads"};
  std::vector<int> rewards;
};

TEST_F(ProvidersTest, TheBaseAnswersWithItsOwnFlagsAndNeverCallsBack) {
  auto* p = Make<AdProviderBase>();
  // The base Init() leaves the callback uncalled, so a provider that must report its result has to
  // override it.
  EXPECT_TRUE(InitAnswers(p).empty());
  EXPECT_TRUE(p->IsAvailable());
  EXPECT_TRUE(p->UseForStartAd());
  EXPECT_EQ(p->GetName(), "");
  EXPECT_FALSE(p->SupportsEx(AdProviderBase::ADSUPPORTEX::VRMonoscopic));
  EXPECT_EQ(static_cast<int>(AdProviderBase::ADSUPPORTEX::VRMonoscopic), 100);
  p->hasAd = true;
  p->loadingAd = true;
  EXPECT_TRUE(p->HasAd());
  EXPECT_TRUE(p->IsLoadingAd());
}

TEST_F(ProvidersTest, PokiProvidersFailTheirInitialisationAndAreNeverAvailable) {
  auto* interstitial = Make<Veyra::PokiAdsProvider>();
  auto* rewarded = Make<Veyra::PokiRewardedAdsProvider>();
  for (AdProviderBase* p : std::vector<AdProviderBase*>{interstitial, rewarded}) {
    EXPECT_EQ(InitAnswers(p), std::vector<bool>{false});
    // Both flags are forced to true so that the false answers below can come only from the
    // providers' own overrides.
    p->hasAd = p->loadingAd = true;  // their answers do not follow the flags
    EXPECT_FALSE(p->IsAvailable());
    EXPECT_FALSE(p->HasAd());
    EXPECT_FALSE(p->IsLoadingAd());
    EXPECT_FALSE(p->UseForStartAd());
    EXPECT_EQ(p->GetName(), "poki");
  }
}

TEST_F(ProvidersTest, APokiCommercialBreakEndsTheActiveAdAndMayReward) {
  auto* interstitial = Make<Veyra::PokiAdsProvider>();
  auto* rewarded = Make<Veyra::PokiRewardedAdsProvider>();
  Ads::isAdInterstitialActive() = true;
  rewarded->onCommercialBreakComplete(false);
  EXPECT_FALSE(Ads::isAdInterstitialActive());
  EXPECT_TRUE(rewards.empty());
  Ads::isAdInterstitialActive() = true;
  rewarded->onCommercialBreakComplete(true);
  EXPECT_FALSE(Ads::isAdInterstitialActive());
  EXPECT_EQ(rewards, std::vector<int>{500});
  Ads::isAdInterstitialActive() = true;
  interstitial->onCommercialBreakComplete();
  EXPECT_FALSE(Ads::isAdInterstitialActive());
  EXPECT_TRUE(interstitial->restoreSound);
}

// PauseSound() stores the listener's volume, 0.7, in _volume and mutes the listener. ResumeSound()
// only asks for the restoration; the next frame's update writes 0.7 back and clears restoreSound.
TEST_F(ProvidersTest, ResumeSoundRestoresTheVolumeOnTheNextFrame) {
  auto* p = Make<Veyra::PokiAdsProvider>();
  engine::AudioListener::set_volume(0.7f);
  p->PauseSound();
  EXPECT_FLOAT_EQ(p->_volume, 0.7f);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
  p->ResumeSound();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0) << "not at once";
  engine->Step();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.7f);
  EXPECT_FALSE(p->restoreSound);
  // The listener's volume is global, so it is put back to full for the tests that follow.
  engine::AudioListener::set_volume(1);
}

TEST_F(ProvidersTest, TheAppLovinProviderKeepsItsKeyAndFollowsItsHandlers) {
  auto* p = Make<Veyra::AppLovinProvider>();
  EXPECT_EQ(InitAnswers(p, true), std::vector<bool>{true});
  EXPECT_EQ(p->key, "applovin-direct-key");
  EXPECT_TRUE(p->isRewardedZone);
  EXPECT_FALSE(p->IsAvailable());
  EXPECT_TRUE(p->UseForStartAd());
  EXPECT_EQ(p->GetName(), "applovin");

  p->ApplovinManager_DidLoadRewardedAdEvent();
  EXPECT_TRUE(p->hasAd);
  EXPECT_FALSE(p->loadingAd);
  for (void (Veyra::AppLovinProvider::*fail)(const std::string&) :
       {&Veyra::AppLovinProvider::ApplovinManager_DidFailWithErrorEvent,
        &Veyra::AppLovinProvider::ApplovinManager_DidFailToLoadAdWithErrorEvent,
        &Veyra::AppLovinProvider::ApplovinManager_DidExceedQuotaWithResponseEvent}) {
    p->hasAd = p->loadingAd = true;
    (p->*fail)("x");
    EXPECT_FALSE(p->hasAd || p->loadingAd);
  }
  p->isRewardedZone = false;
  p->hasAd = true;
  p->ApplovinManager_DidFailToLoadAdWithErrorEvent("x");
  EXPECT_TRUE(p->hasAd) << "failures only matter in the rewarded zone";

  p->ApplovinManager_AdWasDisplayedEvent();
  EXPECT_TRUE(Ads::isAdInterstitialActive());
  p->ApplovinManager_AdWasHiddenEvent();
  EXPECT_FALSE(Ads::isAdInterstitialActive());
  EXPECT_TRUE(p->restoreSound);
  p->ApplovinManager_DidSucceedWithResponseEvent("ok", 7.9f);
  EXPECT_EQ(rewards, std::vector<int>{7}) << "the amount is cut to an integer";
  p->loadingAd = true;
  p->ShowAd();
  EXPECT_FALSE(p->hasAd || p->loadingAd);
}

// CacheAd() only marks a load as begun, and no event ends it here, so the test moves the flags
// itself to stand for a finished load. ShowAd() acts only when hasAd is set, and then uses the ad
// up.
TEST_F(ProvidersTest, TheVungleProviderKeepsItsOwnFlags) {
  auto* p = Make<Veyra::VungleProvider>();
  EXPECT_EQ(InitAnswers(p), std::vector<bool>{true});
  EXPECT_FALSE(p->IsAvailable());
  EXPECT_TRUE(p->UseForStartAd());
  EXPECT_EQ(p->GetName(), "vungle");
  p->CacheAd();
  EXPECT_TRUE(p->IsLoadingAd());
  p->ShowAd();
  EXPECT_TRUE(p->IsLoadingAd()) << "no ad: showing changes nothing";
  p->loadingAd = false;
  p->hasAd = true;
  p->CacheAd();
  EXPECT_FALSE(p->IsLoadingAd()) << "an ad is there: no new load";
  p->ShowAd();
  EXPECT_FALSE(p->HasAd());
}

}  // namespace
}  // namespace veyra_test
