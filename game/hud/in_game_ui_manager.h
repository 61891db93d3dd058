// InGameUIManager: the gameplay scene's heads-up display and pause logic. Shows score and
// oxygen on one of two canvases (world-space VR or full-screen normal), runs the oxygen
// bar's alert, the first-run VR tutorial panel and the first-run controls hint (normal
// mode), pauses and resumes (time scale 0), and leaves the run for the main menu: at once
// in normal mode, from VR after a notice (and an interstitial when "showAdOnVRExit" is
// "true" and one is ready). Back, pressed this frame, leaves VR play or toggles the pause.
// In VR the pause is worked by gaze: the pause pad (a VrPauseScript on the VR canvas) comes
// out when the player looks down, and the VR pause panel, put in front of the head, offers
// Resume and Menu; the reticle shows while either is out.
// It hears the run through its run source ("player", the player controller): score, oxygen,
// the oxygen alert, the tutorial and the run's end (see RunSource), so neither includes the other.
#pragma once
#include <string>

#include "game/runner/run_source.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

class VrPauseScript;

class InGameUIManager : public engine::Behaviour, public RunListener {
 public:
  ENGINE_COMPONENT(InGameUIManager)

  /// Scene the menu button and Back (VR) lead to.
  static constexpr const char* MENU_SCENE = "MainMenu";
  /// Scene Restart opens again.
  static constexpr const char* GAMEPLAY_SCENE = "GameplayMode";
  /// Settings variable that lets leaving VR play show an interstitial (exactly "true").
  static constexpr const char* SHOW_AD_ON_VR_EXIT = "showAdOnVRExit";
  /// Score label texts before the number.
  static constexpr const char* VR_SCORE_PREFIX = "Score: ";
  static constexpr const char* NORMAL_SCORE_PREFIX = "Score:\n";
  /// Stored int: 1 once the controls hint was shown (first run in normal mode).
  static constexpr const char* CONTROLS_HINT_KEY = "controlsHintShown";
  /// What the controls hint says.
  static constexpr const char* CONTROLS_HINT_TEXT = "Drag, arrow keys or stick to steer \xC2\xB7 Esc to pause";
  /// Game seconds the controls hint stays.
  static constexpr float CONTROLS_HINT_SECONDS = 6.0f;
  /// Game seconds of the notices before leaving VR play.
  static constexpr float AD_WARNING_SECONDS = 0.6f;
  static constexpr float VR_WARNING_SECONDS = 3.0f;
  /// Colour of the oxygen bar's fill while the alert runs.
  static constexpr engine::Color OXYGEN_ALERT_FILL{1.0f, 0.32f, 0.22f, 0.95f};

  RunSource* player = nullptr;                 ///< the run it shows (the player controller)
  engine::GameObject* vrCanvas = nullptr;      ///< the VR HUD canvas
  engine::GameObject* normalCanvas = nullptr;  ///< the normal HUD canvas
  engine::Text* vrScore = nullptr;             ///< VR score label (inside its panel)
  engine::Text* normalScore = nullptr;         ///< normal score label (inside its panel)
  engine::Slider* vrOxygenBar = nullptr;       ///< 0..1; its parent's animator has "oxygenBarAlert"
  engine::Slider* normalOxygenBar = nullptr;   ///< 0..1; its parent's animator has "oxygenBarAlert"
  engine::GameObject* vrOxygenLow = nullptr;      ///< "Low oxygen!" by the VR bar, shown while the alert runs
  engine::GameObject* normalOxygenLow = nullptr;  ///< the same by the normal bar
  engine::Text* summaryScore = nullptr;        ///< score summary label
  engine::Text* summaryHighScore = nullptr;    ///< high score summary label
  engine::GameObject* pauseMenu = nullptr;     ///< the pause menu (normal mode)
  engine::GameObject* pauseButton = nullptr;   ///< its button
  float currentTimeScale = 1;                  ///< time scale saved at pause
  engine::GameObject* loadingScreen = nullptr; ///< shown while a new run loads (normal mode)
  engine::GameObject* playerCam = nullptr;     ///< the camera; may carry CameraRotation
  engine::GameObject* vrTutorial = nullptr;    ///< the VR tutorial panel
  engine::GameObject* vrAndAdWarning = nullptr;  ///< notice: an ad comes, then normal mode
  engine::GameObject* vrWarning = nullptr;     ///< notice: leaving VR
  engine::GameObject* controlsHint = nullptr;  ///< first-run controls hint (normal mode)
  VrPauseScript* vrPause = nullptr;            ///< the pause pad's holder on the VR canvas
  engine::GameObject* vrPauseMenu = nullptr;   ///< the pause panel in VR (Resume, Menu)
  bool isGameOver = false;                     ///< the run has ended

  /// Shows the truncated score on the current mode's label.
  void ChangeScore(int score);
  /// The current mode's bar gets oxygen / 100.
  void SetOxygenBarValue(float oxygen);
  /// Sets "oxygenBarAlert" on the animator of the current mode's bar's parent, turns that
  /// bar's fill to the alert colour (and back) and shows its "Low oxygen!" label meanwhile.
  void OnOxygenAlert(bool active);
  /// Shows or hides the VR tutorial, hiding the VR score and oxygen panels meanwhile.
  void ShowTutorial(bool active);
  /// The run ended: hides what belongs to playing.
  void OnGameOver();
  /// Stores the score as high score when higher and fills the summary labels.
  void SetGameSummaryScore(int score);
  /// Pauses (refused after game over, while leaving and while paused).
  void OnPauseClicked();
  /// Resumes.
  void OnResumeClicked();
  /// Leaves the run for the main menu (once).
  void OnMainMenuClicked();
  /// Opens the run again through an experience ad.
  void OnRestartClicked();
  /// The in-scene ad cube expanded: counts as an ad shown (starts the ad cooldown).
  void OnCubeExpand();

  /// True while the pause menu (in VR the pause panel) is shown.
  [[nodiscard]] bool IsPaused() const;
  /// True once leaving for the menu has begun.
  [[nodiscard]] bool IsLeaving() const { return leaving_; }

  // What the run tells it.
  void OnScoreChanged(int score) override { ChangeScore(score); }
  void OnOxygenChanged(float oxygen) override { SetOxygenBarValue(oxygen); }
  void OnOxygenAlertChanged(bool active) override { OnOxygenAlert(active); }
  void OnTutorialShown(bool shown) override { ShowTutorial(shown); }
  /// OnGameOver, then the summary with the final score.
  void OnRunOver(int finalScore) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 protected:
  /// VR mode (ApplicationModel); tests may answer for it.
  [[nodiscard]] virtual bool VRMode() const;

 private:
  /// Listens to `player` (and no longer to a source listened to before).
  void ListenToPlayer();
  void SetCameraRotationEnabled(bool enabled);
  /// The VR pause pad takes part only while a run is played, unpaused.
  void ShowVrPause(bool shown);
  /// In VR the reticle shows while the pause pad or the pause panel is out.
  void UpdateReticle();
  void EndPause();
  engine::Routine AdExitRoutine();
  engine::Routine WarningExitRoutine();
  engine::Routine ControlsHintRoutine();
  engine::WeakRef<RunSource> listening_;  ///< the run source it is subscribed to, while alive
  const RunSource* listenedTo_ = nullptr;  ///< the field's value it subscribed for
  bool leaving_ = false;
  bool reticleOn_ = false;
  bool fillSaved_ = false;
  engine::Color fillColor_{};  ///< the bar's own fill colour, given back when the alert ends
};
