// ExperienceManager: the one component of a 360° experience scene. It sets up the camera for
// the mode (a drag rotation in normal mode, the VR overlay in VR), prepares and caches ads,
// optionally ends the scene after endTime seconds of game time, and leaves for the main menu:
// at once in normal mode, or out of VR through a warning or an interstitial. A leave already
// under way is not started again by further clicks, and the VR exit waits run on real time
// so that a paused scene (time scale 0) still leaves.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

class ExperienceManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ExperienceManager)

  /// Scene every exit goes to.
  static constexpr const char* MENU_SCENE = "MainMenu";
  /// Seconds the ad notice shows before the interstitial (0.8).
  static constexpr float AD_EXIT_DELAY = 0.8f;
  /// Seconds the VR warning shows before leaving VR (3).
  static constexpr float WARNING_EXIT_DELAY = 3.0f;
  /// Game seconds from the fade to the level load (1).
  static constexpr float LEVEL_LOAD_DELAY = 1.0f;

  /// The camera; gets a CameraRotation in normal mode.
  engine::GameObject* mainCamera = nullptr;
  /// The VR overlay, shown in VR mode.
  engine::GameObject* vrHud = nullptr;
  /// Fade shown before an automatic return.
  engine::GameObject* backgroundFader = nullptr;
  /// Notice before leaving VR.
  engine::GameObject* vrWarning = nullptr;
  /// Notice before leaving VR with an ad.
  engine::GameObject* vrAndAdWarning = nullptr;
  /// The scene ends by itself (usually false).
  bool hasEndTime = false;
  /// Game seconds after which it ends, when hasEndTime.
  float endTime = 0;

  void Start() override;
  void Update() override;
  /// Leaves for the menu without forcing the VR exit (the on-screen button).
  void OnMainMenuClicked();
  /// Leaves for the menu; in VR with `forceVRExit`, out of VR through a warning or an ad.
  void OnMainMenuClicked(bool forceVRExit);
  /// Starts the ad cooldown (the in-scene ad cube went full view).
  void OnCubeExpand();

  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  engine::Routine SceneTimer();
  engine::Routine LevelLoad(const char* level);
  engine::Routine AdExit();
  engine::Routine WarningExit();
  /// Starts `routine` as the leave unless a leave already runs.
  void StartLeave(engine::Routine routine);

  engine::RoutineHandle leave_;
};
