// The fixture of the experience-ad detour tests: the advertising fixture with the engine's
// media and UI components registered, a build list that holds the detour scene and simple
// stand-ins for the scenes it leaves to, and an interstitial provider whose ads go on screen
// (and stay there until the test hides them), as a network's full-screen ad does.
#pragma once
#include <string>

#include "framework/ads/experience_ad_scene_manager.h"
#include "framework/ads/vy_ads.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/media/media_components.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/ui_components.h"
#include "tests/framework/ads/ads_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {

/// A provider whose shown ad stays on screen until Hide().
class DisplayingProvider : public FakeProvider {
 public:
  void ShowAd() override {
    FakeProvider::ShowAd();
    Veyra::Ads::isAdInterstitialActive() = true;
  }
  static void Hide() { Veyra::Ads::isAdInterstitialActive() = false; }
  /// Makes an ad ready, as a finished load does.
  void Fill() {
    loadingAd = false;
    hasAd = true;
  }
};

class DetourTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    engine::RegisterMediaComponents();
    engine::RegisterUIComponents();
  }

  /// The build list of the test: the shipped detour scene plus `extra` (name, path) pairs;
  /// the levels the detour leaves to stand in as the empty start scene.
  void UseScenes(std::vector<std::pair<std::string, std::string>> extra = {}) {
    engine::BuildList list;
    list.Add("experience-ad", "scenes/experience-ad.scene.json");
    for (const char* stand : {"MainMenu", "GameplayMode", "LevelA"}) list.Add(stand, "scenes/Start.scene.json");
    for (auto& [name, path] : extra) list.Add(name, path);
    engine::SceneManager::SetBuildList(list);
  }

  /// Starts the framework with experience ads on and one displaying provider as the only
  /// interstitial network (ready when `ready`); extra profile fields in `profile`, extra
  /// keys of the settings asset in `top`.
  Veyra::Ads* StartWithProvider(bool ready, const std::string& profile = "", const std::string& top = "") {
    Veyra::Ads* ads = Start(std::string(R"("enableExperienceAds": true)") + (profile.empty() ? "" : ", " + profile), false, top);
    if (!ads) return nullptr;
    provider = ads->gameObject()->AddComponent<DisplayingProvider>();
    provider->name = "net";
    ads->adProviders = {provider};
    if (ready) provider->Fill();
    return ads;
  }

  /// The active scene's name, or "".
  [[nodiscard]] static std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name : std::string();
  }
  /// Runs frames until the active scene is `name` (at most `seconds` of clock time).
  bool RunUntilScene(const std::string& name, double seconds = 10) {
    return engine->RunUntil([&] { return ActiveScene() == name; }, static_cast<int64_t>(seconds * 60));
  }

  veyra_test::SceneRef<DisplayingProvider> provider{"provider"};
};

}  // namespace veyra_test
