// The privacy tests' fixture: the framework core's fixture (fresh engine on the simulated
// clock, own preferences file, process-wide state reset, log captured) plus the privacy
// components registered and a record of every OnConsentChanged.
#pragma once
#include <string>
#include <vector>

#include "framework/privacy/consent_topic.h"
#include "framework/privacy/privacy_components.h"
#include "framework/privacy/vy_privacy.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {

/// A consent topic as scene data would configure it.
inline VY::Privacy::API::ConsentTopic Topic(const std::string& id, bool required = false,
                                            const std::string& description = "") {
  VY::Privacy::API::ConsentTopic topic;
  topic.topicId = id;
  topic.required = required;
  topic.title = id;
  topic.description = description;
  return topic;
}

class PrivacyTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Veyra::RegisterPrivacyComponents();
    VY::Privacy::API::vyPrivacy::OnConsentChanged().Add([this](const std::string& topic) { changes.push_back(topic); });
  }

  /// Starts the ad SDK stand-in with users placed in `geography`, and waits until it is up.
  void StartAdSdk(sdk::ads::ConsentFlowUserGeography geography, double consentFlowTime = 0.5, bool flowFails = false) {
    sdk::ads::AdsSimulation simulation = sdk::ads::DefaultAdsSimulation();
    simulation.initLatency = 0.1;
    simulation.consentFlowUserGeography = geography;
    simulation.consentFlowTime = consentFlowTime;
    simulation.consentFlowFails = flowFails;
    sdk::ads::MediationSdk::UseSimulation(simulation);
    sdk::ads::MediationSdk::SetSdkKey("test-sdk-key");
    sdk::ads::MediationSdk::InitializeSdk();
    ASSERT_TRUE(engine->RunUntil([] { return sdk::ads::MediationSdk::IsInitialized(); }, 600));
  }

  /// Every topic reported by OnConsentChanged, in order.
  std::vector<std::string> changes;
};

}  // namespace veyra_test
