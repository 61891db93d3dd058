// ExperienceAdSceneManager: the experience-ad detour. Its static side starts the detour (it
// stores the scene to go to and loads "experience-ad") and prepares ads for it; the
// component runs inside "experience-ad": it shows an interstitial when one is ready and VR is
// off, then leaves for the stored scene, or leaves at once. An ad whose network never reports
// it hidden holds the scene at most maxAdSeconds of real time. While the scene waits for its
// ad, a loading line over the fade pulses, so the screen never stands still and black: the
// full-screen ad itself is drawn over everything once the presentation draws it.
#pragma once
#include <string>

#include "framework/ads/prepare_experience_ad_mode.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Image;
class Text;
}

namespace Veyra::Internal {

class ExperienceAdSceneManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ExperienceAdSceneManager)

  /// Name of the detour scene.
  static constexpr const char* SCENE_NAME = "experience-ad";
  /// Texture resource of the default 360° backdrop.
  static constexpr const char* DEFAULT_BACKGROUND = "stars-background";
  /// Repetitions of the default backdrop on both axes.
  static constexpr int DEFAULT_TILING = 9;

  /// 360° backdrop sphere of the scene (with a MeshRenderer); set in the scene.
  engine::GameObject* backgroundSphere = nullptr;
  /// Full-screen fade overlay; set in the scene.
  engine::Image* fadeImage = nullptr;
  /// Line shown over the fade while the scene waits for its ad ("Loading…"); set in the scene.
  engine::Text* loadingText = nullptr;
  /// Seconds of one pulse of the loading line, from bright to dim and back (usually 1.2).
  float loadingPulseSeconds = 1.2f;
  /// Longest wait, in real seconds, for the shown ad to be reported hidden (usually 90).
  float maxAdSeconds = 90.0f;
  /// Scene wiring: show the backdrop as the scene starts (usually false).
  bool activateBackgroundAtStart = false;
  /// Scene loaded after the detour.
  static std::string& sceneAfterAd();
  /// A VR preparation routine is running.
  static bool& _preparingVR();

  /// Stores the scene to go to and loads "experience-ad" (asynchronously when `loadAsync`).
  static void LoadAd(const std::string& theSceneAfterAd, bool loadAsync = false);
  /// Makes sure an ad of the right kind is being cached.
  static void PrepareAd(PrepareExperienceAdMode prepareFor);
  /// Only Normal supports an interstitial; with `checkForCacheReady` one must be ready.
  [[nodiscard]] static bool CheckInterstitialSupport(PrepareExperienceAdMode prepareFor, bool checkForCacheReady = false);
  /// No VR ad is staged in the detour: always false.
  [[nodiscard]] static bool CheckVRAdSupport(PrepareExperienceAdMode prepareFor, bool checkForCacheReady = false);
  /// Installs LoadAd and PrepareAd into the orchestrator's experience-ad seam.
  static void InstallHooks();

  /// Shows the loading line (it pulses from then on); false hides it.
  void ShowLoading(bool show);

  void Start() override;
  void Update() override;
  /// Shows an interstitial when supported and ready, else leaves at once.
  void StartXp();
  /// Removes the backdrop, shows the interstitial, leaves once it is hidden.
  engine::Routine StartXpInterstitial();
  /// The VR-ad variant: shows a (monoscopic) VR ad, fades out once it is hidden.
  engine::Routine StartXpVRAd();
  /// Clears the fade overlay at 0.4 alpha per second.
  engine::Routine FadeIn();
  /// Darkens the fade overlay at 0.6 alpha per second; then leaves when `loadNextScene`.
  engine::Routine FadeOut(bool loadNextScene = true);
  /// Starts FadeOut(true).
  void FadeOutAndExit();
  /// Runs StartXp again.
  void FallbackNoGoogle();
  /// Puts the profile's (or the default) texture on the backdrop and shows it.
  void Activate360Background();
  /// Destroys the backdrop.
  void Disgard360Background();

  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  static engine::Routine PrepareVR();
  /// Waits until no full-screen ad is active, or maxAdSeconds of real time have passed (warned).
  engine::Routine WaitForAdHidden();
  static void LoadSceneAfterAd();

  float loadingSince_ = 0;  // real time at which the loading line came up
  float loadingAlpha_ = 1;  // its alpha as the scene set it
};

}  // namespace Veyra::Internal
