// PlayerController: the rules of a run. Every frame it turns the jet from the head (VR) or
// the drag camera (normal mode), moves the player within a rectangle of x and y, derives
// the forward speed the track moves at from how hard the jet is turned, adds score and
// drains oxygen; it takes pick-ups and obstacle hits, raises the difficulty as modules pass
// and ends the run (oxygen out or a frontal crash), then loads the game-over scene. A crash
// and a graze are shown on the view (ViewEffects' flash and vignette; a camera shake on the
// screen only) and a crashed jet tumbles for a second before it goes.
// The player never moves along z: the modules come towards it at `speed`.
// It tells score, oxygen, its alert, the tutorial and the run's end to its run listeners (the
// HUD; see RunSource), never calling the HUD itself.
// Depends on: ViewEffects, the ad facade, ApplicationModel, CameraRotation.
#pragma once
#include <memory>
#include <string>

#include "game/runner/collider_type.h"
#include "game/runner/run_source.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Animator;
class ParticleSystem;
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

class ViewEffects;

class PlayerController : public RunSource {
 public:
  ENGINE_COMPONENT(PlayerController)

  /// Name of the game-over scene loaded 2 s after the run ends.
  static constexpr const char* GAME_OVER_SCENE = "GamePlayGameOver";
  /// Stored int: 1 once the VR tutorial was shown.
  static constexpr const char* TUTORIAL_SHOWN_KEY = "tutorialShown";
  /// State of the hands animation driven by the camera yaw.
  static constexpr const char* HANDS_STATE = "HandsAnimation";
  /// Largest steering angle (degrees) the jet takes from the view, either way: a jet turned
  /// 90 degrees stands still, so short of that it always flies forward.
  static constexpr float MAX_STEERING_ANGLE = 80.0f;
  /// Oxygen below which the alert runs.
  static constexpr float OXYGEN_ALERT_LEVEL = 40.0f;
  /// Game seconds a boost lasts.
  static constexpr float BOOST_SECONDS = 5.0f;
  /// World speed during a boost.
  static constexpr float BOOST_SPEED = 100.0f;
  /// Side push of a flank hit (units along x, over one second).
  static constexpr float SIDE_PUSH = 5.0f;
  /// Game seconds before a flank volume reports again.
  static constexpr float FLANK_REENABLE_SECONDS = 0.25f;
  /// Game seconds from the end of the run to the game-over scene.
  static constexpr float GAME_OVER_DELAY = 2.0f;
  /// Game seconds the jet tumbles after a frontal crash before it is hidden.
  static constexpr float CRASH_TUMBLE_SECONDS = 1.0f;
  /// Game seconds and strength (units per axis) of the camera's shake at a frontal crash
  /// and at a flank graze, in normal mode. In VR the view never shakes: a vignette says it.
  static constexpr float CRASH_SHAKE_SECONDS = 0.6f;
  static constexpr engine::Vector3 CRASH_SHAKE{0.9f, 0.7f, 0};
  static constexpr float GRAZE_SHAKE_SECONDS = 0.3f;
  static constexpr engine::Vector3 GRAZE_SHAKE{0.35f, 0.3f, 0};

  // Scene references.
  /// Its animator's bool "oxygenAlert" follows the alert.
  engine::GameObject* effectSphere = nullptr;
  /// Shown at game over.
  engine::GameObject* gameOverText = nullptr;
  /// Shown while a boost runs.
  engine::GameObject* boostParticle = nullptr;
  /// Flash and vignette on the camera at a crash or a graze (optional).
  ViewEffects* viewEffects = nullptr;
  /// Bubbles and debris played where the jet's nose hit (optional).
  engine::ParticleSystem* crashBurst = nullptr;
  /// Root of the track modules; hidden when the game stops.
  engine::GameObject* modules = nullptr;
  /// Lower corner (x, y) of the rectangle the player flies in.
  engine::Vector2 minBounds{-6, 1};
  /// Upper corner (x, y).
  engine::Vector2 maxBounds{6, 7};
  /// The camera (the head); its parent is the camera pivot.
  engine::Transform* playerCam = nullptr;
  /// The jet model; its local rotation is the steering state; carries a Rigidbody.
  engine::Transform* playerJet = nullptr;
  /// Plays "HandsAnimation" at the normalised time the camera yaw gives.
  engine::Animator* handsAnimator = nullptr;
  /// Sounds (asset paths): frontal hit, side hit, oxygen alert, oxygen out, boost.
  std::string gameOverHit, sideHit, oxygenAlert, noOxygen, boostPowerup;

  // Tuning.
  float maxCameraRotationY = 80;      ///< camera yaw (degrees) at either end of the hands animation
  float tiltSpeed = 4;                ///< easing rate of the tilt (per second)
  float tiltSensitivity = 2;          ///< tilt to steering angle
  float cameraFollowingSpeed = 6;     ///< easing rate of the jet towards the camera (per second)
  float coinPoints = 10;              ///< points per coin
  float pointsMultiplier = 0.04f;     ///< applied to coinPoints at each level-up
  int scoreStep = 100;                ///< score gain for the next level-up
  float scoreStepMultiplier = 0.05f;  ///< applied to scoreStep at each level-up
  int maxLevel = 20;                  ///< last level
  float targetSpeed = 20;             ///< forward speed of a level jet
  float speedIncrease = 1;            ///< added to targetSpeed at each level-up
  float maxSpeed = 40;                ///< upper limit of targetSpeed
  float reduceOxygen = 5;             ///< oxygen lost per second
  float reduceOxygenIncrease = 1;     ///< added to reduceOxygen at each level-up
  float reduceOxygenLimit = 25;       ///< upper limit of reduceOxygen
  float coinChance = 1;               ///< chance of a coin per shown module
  float coinChanceDecrease = 0.05f;   ///< subtracted from coinChance at each level-up
  float coinChanceLimit = 0.4f;       ///< lower limit of coinChance
  float magnetChance = 0.025f;        ///< chance of a magnet per module
  float boostChance = 0.025f;         ///< chance of a boost per module

  // Run state.
  float speed = 0;                 ///< current forward speed, read by every module
  bool placeOxygen = true;         ///< the next shown module gets oxygen (each one toggles it)
  bool boostActive = false;        ///< a boost runs
  int currentLevel = 0;            ///< difficulty level
  float previousLevelScore = 0;    ///< score at the last level-up
  float animTime = 0.5f;           ///< last normalised time given to the hands animation
  float oxygen = 100;              ///< 0..100
  bool oxygenAlertActive = false;  ///< the low-oxygen alert is on
  bool gameOver = false;           ///< the run has ended
  bool blockMovement = false;      ///< steering and movement are suspended
  float score = 0;                 ///< shown and stored truncated
  engine::Vector3 accelerator{};   ///< smoothed tilt
  engine::AudioSource* mainAudio = nullptr;    ///< made at start
  engine::AudioSource* oxygenAudio = nullptr;  ///< made at start

  /// A module was recycled: the level-up check.
  void OnModulePassed();
  /// score += coinPoints.
  void OnCoinCollected();
  /// Oxygen back to 100.
  void OnOxygenCollected();
  /// Starts a boost.
  void OnBoostCollected();
  /// Counts a magnet for the run summary (the magnet volume does the rest).
  void OnMagnetCollected();
  /// A hit volume met an obstacle: a flank bump or a frontal crash.
  void OnObstacleHit(ColliderType type, engine::Collider* collider);
  /// Freezes the run: hides the jet and the track, speed 0. After a frontal crash the jet
  /// tumbles for CRASH_TUMBLE_SECONDS first and is hidden then; the rest happens at once.
  void StopGame();
  /// StopGame: the player leaves the run.
  void StopRun() override { StopGame(); }
  /// Bounds, oxygen, targetSpeed and tiltSensitivity.
  [[nodiscard]] RunLook Look() const override {
    return {minBounds, maxBounds, oxygen, targetSpeed, tiltSensitivity};
  }
  /// Ends the run once (hit false: oxygen ran out) and loads the game-over scene 2 s later.
  void GameOver(bool hit = true);
  /// The score.
  [[nodiscard]] float GetScore() const { return score; }
  /// Sets oxygen (clamped 0..100) and drives the alert.
  void SetOxygenValue(float newValue);
  /// The level-up check run for every module passed.
  void CheckDifficulty();
  /// Loads the game-over scene.
  void MoveCameraToCubeZone();
  /// The smoothed tilt of the phone (x eased towards the normalised accelerometer's x).
  engine::Vector3 GetTiltValue();
  /// The smoothed tilt of the hand controller (x and z eased).
  engine::Vector3 GetControllerTiltValue();

  /// Game seconds this run has lasted (until game over).
  [[nodiscard]] float RunSeconds() const { return runSeconds_; }
  /// Coins, oxygen tanks, boosts and magnets collected, and modules passed, this run.
  [[nodiscard]] int CoinsCollected() const { return coins_; }
  [[nodiscard]] int OxygenCollected() const { return oxygenPickups_; }
  [[nodiscard]] int BoostsCollected() const { return boosts_; }
  [[nodiscard]] int MagnetsCollected() const { return magnets_; }
  [[nodiscard]] int ModulesPassed() const { return modulesPassed_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 protected:
  /// VR mode (ApplicationModel); tests may answer for it.
  [[nodiscard]] virtual bool VRMode() const;
  /// A hand-controller build (flag "DAYDREAM"); tests may answer for it.
  [[nodiscard]] virtual bool DaydreamBuild() const;

 private:
  void MovePlayer(float dt);
  void CheckPlayerStatus(float dt);
  void TurnJetVR(float dt);
  void TurnJetNormal(float dt);
  void SetCameraRotationEnabled(bool enabled);
  void RaiseRunEnded(bool hit);
  engine::Animator* EffectSphereAnimator();
  engine::Routine TutorialRoutine();
  engine::Routine BoostRoutine();
  engine::Routine ReEnableRoutine(engine::Collider* collider);
  engine::Routine GameOverRoutine();
  engine::Routine JetTumbleRoutine();
  void CrashFeedback();
  void GrazeFeedback();
  void ShakeView(float seconds, engine::Vector3 strength, int vibrato);

  std::shared_ptr<engine::AudioClip> gameOverHitClip_, sideHitClip_, oxygenAlertClip_, noOxygenClip_,
      boostPowerupClip_;
  engine::GameObject* sphereLookedUp_ = nullptr;
  engine::WeakRef<engine::Animator> sphereAnimator_;
  bool crashing_ = false;  ///< a frontal crash is ending the run: the jet tumbles before it hides
  float runSeconds_ = 0;
  int coins_ = 0, oxygenPickups_ = 0, boosts_ = 0, magnets_ = 0, modulesPassed_ = 0;
};
