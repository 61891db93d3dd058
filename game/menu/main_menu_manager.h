// MainMenuManager: the main menu. It opens the level buttons' locks in menu order (only the
// first locked level counts down; each opening starts the next), lays the menu out for
// the screen and the mode, and starts a level: in VR at once, in normal mode after the
// choice between VR and normal mode, through the ad facade (an experience ad may come
// first). "Back" (pressed this frame) leaves VR, closes the mode choice or asks to exit.
// Each handler is also a message of the same name for the scene's buttons.
// A level choice or a mode choice is taken once: a second click while a level is being
// started is ignored, so the level is never loaded twice.
// Depends on: LockableLevel, LevelChain, UniversalAds, ApplicationModel, framework ads,
// analytics, settings and input.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class RectTransform;
class Text;
}

class LockableLevel;

class MainMenuManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(MainMenuManager)

  /// The level buttons in menu order, which is also the unlock order.
  std::vector<LockableLevel*> levels;
  engine::GameObject* title = nullptr;             ///< the title
  engine::GameObject* mainMenu = nullptr;          ///< the level list
  engine::GameObject* modeSelect = nullptr;        ///< the VR-or-normal choice
  engine::GameObject* rootNormalModeUI = nullptr;  ///< parts used only in normal mode
  engine::RectTransform* backButton = nullptr;     ///< the on-screen back button
  engine::GameObject* loadingNormal = nullptr;     ///< loading screen of normal mode
  engine::GameObject* loadingVR = nullptr;         ///< loading screen of VR mode
  engine::GameObject* backgroundFader = nullptr;   ///< fade shown when a level starts from VR
  engine::GameObject* adWarning = nullptr;         ///< shown while an interstitial loads
  engine::GameObject* easyOptionsRoot = nullptr;   ///< the options row
  /// The object of the scene's waiting billboard ads, hidden in VR (an anchor until they exist).
  engine::GameObject* waitBillboardAds = nullptr;
  /// Selected for keyboard and gamepad when the mode choice shows (usually NormalButton).
  engine::GameObject* modeSelectFirstSelected = nullptr;
  /// The mode choice's question; set from modeCaptionText when the choice shows (may be null).
  engine::Text* modeCaption = nullptr;
  /// Says why the last level or screen could not be loaded (shown on a failure, hidden again
  /// when a level is chosen; may be null).
  engine::GameObject* loadFailed = nullptr;
  engine::Text* loadFailedText = nullptr;
  /// The question, naming the chosen dive where it says "{level}" (its display name).
  std::string modeCaptionText = "{level}\nHow do you want to dive?";
  /// The level chosen last (empty at start).
  std::string selectedLevel;
  std::string selectedLevelName;

  /// Seconds until a reminder of a level opening (a day).
  static constexpr float notificationTime = 86400.0f;
  /// Distance of the menu in a low-end VR build.
  static constexpr float lowEndVRDistance = 1.3f;
  /// Seconds of game time before a VR level load and before a VR mode switch.
  static constexpr float VR_LEVEL_DELAY = 1.0f;
  static constexpr float VR_ENTER_DELAY = 3.0f;

  /// A level button: remembers the level, then starts it (VR) or shows the mode choice (normal mode).
  void OnLevelClicked(const std::string& levelName, const std::string& levelId);
  /// Mode choice: VR.
  void OnVrClicked();
  /// Mode choice: normal mode.
  void OnNormalClicked();
  /// Back from the mode choice to the level list.
  void OnBackButtonClicked();
  /// The in-scene ad cube expanded: starts the ad cooldown.
  void OnCubeExpand();
  /// True if any listed level's stored state is locked.
  [[nodiscard]] bool HasLockedLevels() const;
  /// Opens the first locked level in menu order (running the unlock chain), keeping the
  /// next countdown's reminder; every other pending reminder is cancelled.
  void UnlockNext();
  /// Shows `loadingScreen`, tracks the mode and level, and opens the selected level in that mode.
  engine::Routine EnterGameplay(bool isVR, engine::GameObject* loadingScreen);

  /// True while a level is being started (further level and mode clicks are ignored).
  [[nodiscard]] bool IsStartingLevel() const { return starting_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  void InitializeMenu();
  void LayoutMenu();
  void OnLevelUnlocked(const std::string& levelId);
  void OnBackKey();
  engine::Routine LoadLevelRoutine(std::string levelId);
  engine::Routine ModeChoiceRoutine();
  static void Select(engine::GameObject* go);
  void ShowModeCaption();
  void ShowLoadFailure();

  int unlockListener_ = 0;
  bool starting_ = false;
};
