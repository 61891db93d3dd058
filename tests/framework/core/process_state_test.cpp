// ResetProcessState: every process-wide value of the framework back to process start.
#include <gtest/gtest.h>

#include "framework/ads/ads.h"
#include "framework/ads/providers/max_ads_provider.h"
#include "framework/privacy/vy_privacy.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {
namespace {

using Veyra::VyApi;

TEST_F(FrameworkTest, OneResetReturnsEveryPieceOfProcessStateToItsStart) {
  // A whole start-up sets most of it; the rest is set by hand.
  UseSettings(SettingsJson(R"("defaultVariables": [ {"name": "x", "value": "1"} ])"));
  MakeRoot();
  ASSERT_NE(VyApi::Settings(), nullptr);
  Veyra::Settings::onlineSettings()["o"] = "1";
  Veyra::Settings::nativeAdRequestServer() = "http://native";
  Veyra::ABHelper::_abId() = "b";
  Veyra::Orrery::DisableService();
  Veyra::Ads::isAdInterstitialActive() = true;
  Veyra::UiMode::SetCurrentModeType(Veyra::UiModeType::Television);
  VyApi::OnInitComplete().Add([](bool) {});
  VY::Privacy::API::vyPrivacy::OnConsentChanged().Add([](const std::string&) {});
  VY::Privacy::Behaviours::PrivacyConsentManager::_cmpNeedsConsent() = true;
  ASSERT_TRUE(VyApi::IsInitDone());
  ASSERT_NE(Veyra::PQ::_instance(), nullptr);
  ASSERT_FALSE(Veyra::Settings::defaultSettings().empty());
  ASSERT_FALSE(VyApi::GetGeneratedUserId().empty());
  engine.reset();

  Veyra::ResetProcessState();
  engine = std::make_unique<engine::Engine>();  // per-run state starts afresh with the next engine
  EXPECT_EQ(VyApi::_instance(), nullptr);
  EXPECT_FALSE(VyApi::IsInitDone());
  EXPECT_FALSE(VyApi::IsInitializing());
  EXPECT_TRUE(VyApi::GetGeneratedUserId().empty());
  EXPECT_EQ(VyApi::OnInitComplete().size(), 0u);
  EXPECT_TRUE(Veyra::Settings::onlineSettings().empty());
  EXPECT_TRUE(Veyra::Settings::defaultSettings().empty());
  EXPECT_TRUE(Veyra::Settings::nativeAdRequestServer().empty());
  EXPECT_TRUE(Veyra::ABHelper::GetABId().empty());
  EXPECT_EQ(Veyra::PQ::_instance(), nullptr);
  EXPECT_FALSE(Veyra::Orrery::IsServiceDisabled());
  EXPECT_FALSE(Veyra::Ads::isAdInterstitialActive());
  EXPECT_FALSE(Veyra::MaxAdsProvider::IsMaxReady());
  EXPECT_EQ(Veyra::UiMode::CurrentModeType(), Veyra::UiModeType::Normal);
  EXPECT_EQ(VY::Privacy::API::vyPrivacy::OnConsentChanged().size(), 0u);
  EXPECT_FALSE(VY::Privacy::Behaviours::PrivacyConsentManager::_cmpNeedsConsent());
}

}  // namespace
}  // namespace veyra_test
