// GamePlayGameoverScreen: the game-over scene's screen. Shows the last run's score (0 when
// the scene opens without a run) and the stored high score, shows the in-scene ad cube and
// offers Retry (the runner again, through an experience ad) and Menu. A click starts the
// scene change once: the ad cube hides, a second later the action runs. Back, pressed this
// frame, goes to the menu at once.
#pragma once
#include <functional>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class GamePlayGameoverScreen : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(GamePlayGameoverScreen)

  /// Stored int: the best truncated score so far.
  static constexpr const char* HIGH_SCORE_KEY = "highScore";
  /// Game seconds between a click and its action.
  static constexpr float SCENE_CHANGE_DELAY = 1.0f;

  /// Final score of the last run (0 before any run).
  [[nodiscard]] static int Score() { return score_(); }
  static void SetScore(int value) { score_() = value; }
  /// Stores `score` as the high score when it beats the stored one, saving the preferences
  /// to disk at once; returns the best.
  static int StoreHighScore(int score);

  engine::GameObject* adCube = nullptr;        ///< the in-scene ad cube of the zone
  engine::Button* retryButton = nullptr;       ///< Retry
  engine::Button* menuButton = nullptr;        ///< Menu
  engine::Text* summaryScore = nullptr;        ///< final score label
  engine::Text* summaryHighScore = nullptr;    ///< high score label
  engine::GameObject* loadingScreen = nullptr; ///< shown while a new run loads (normal mode)

  /// Retry: the runner again through an experience ad.
  void OnRetryClicked();
  /// Menu: the main menu (in a hand-controller build: quit).
  void OnMenuClicked();
  /// True once a click started the scene change.
  [[nodiscard]] bool IsChangingScene() const { return changing_; }
  /// True once the head has been re-centred in this scene (VR only).
  [[nodiscard]] bool HeadRecentred() const { return recentred_; }


  void Awake() override;
  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 protected:
  /// VR mode (ApplicationModel); tests may answer for it.
  [[nodiscard]] virtual bool VRMode() const;
  /// A hand-controller build; tests may answer for it.
  [[nodiscard]] virtual bool DaydreamBuild() const;

 private:
  void BeginSceneChange(void (GamePlayGameoverScreen::*action)());
  engine::Routine SceneChange(void (GamePlayGameoverScreen::*action)());
  engine::Routine RecenterHead();
  bool recentred_ = false;
  static int& score_();
  bool changing_ = false;
};
