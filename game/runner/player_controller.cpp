#include "game/runner/player_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/ads/universal_ads.h"
#include "framework/input/daydream_input.h"
#include "framework/vr/universal_vr_viewer.h"
#include "game/camera/camera_rotation.h"
#include "game/flow/application_model.h"
#include "game/hud/game_play_gameover_screen.h"
#include "game/hud/view_effects.h"
#include "game/runner/daydream_tutorial.h"
#include "game/runner/game_audio.h"
#include "game/runner/game_services.h"
#include "game/runner/run_summary.h"
#include "game/runner/steering_math.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/sdk/tween.h"

using engine::Mathf::Clamp;
using engine::Vector3;
using runner_math::EaseAngle;
using runner_math::Wrap;

namespace {
constexpr const char* TAG = "runner";
constexpr float OXYGEN_ALERT_VOLUME = 0.25f;
constexpr float PI = 3.14159265f;
// What a crash and a graze do to the view. A headset gets a milder flash: it fills the eyes.
constexpr engine::Color CRASH_FLASH{1.0f, 0.6f, 0.45f, 0.6f};
constexpr float CRASH_FLASH_VR_ALPHA = 0.4f;
constexpr float CRASH_FLASH_SECONDS = 0.5f;
constexpr engine::Color CRASH_VIGNETTE{0.55f, 0.04f, 0.03f, 0.9f};
constexpr float CRASH_VIGNETTE_SECONDS = 1.0f;
constexpr engine::Color GRAZE_VIGNETTE{0.6f, 0.08f, 0.04f, 0.6f};
constexpr float GRAZE_VIGNETTE_SECONDS = 0.4f;
}  // namespace

bool PlayerController::VRMode() const { return ApplicationModel::vrEnabled(); }
bool PlayerController::DaydreamBuild() const { return GameServices::IsDaydreamBuild(); }

// The path strings must hold their final values before this runs, since later code plays the
// loaded clips and does not look at the paths again.
void PlayerController::Awake() {
  gameOverHitClip_ = GameAudio::Load(gameOverHit);
  sideHitClip_ = GameAudio::Load(sideHit);
  oxygenAlertClip_ = GameAudio::Load(oxygenAlert);
  noOxygenClip_ = GameAudio::Load(noOxygen);
  boostPowerupClip_ = GameAudio::Load(boostPowerup);
}

void PlayerController::Start() {
  UniversalAds::PrepareExperienceAds(false);
  if (VRMode() && engine::PlayerPrefs::GetInt(TUTORIAL_SHOWN_KEY, 0) == 0 && !DaydreamBuild())
    StartCoroutine(TutorialRoutine());
  // Two sources, because each is stopped on its own: a refill stops oxygenAudio to silence the
  // alert, and the end of a boost stops mainAudio.
  oxygenAudio = gameObject()->AddComponent<engine::AudioSource>();
  mainAudio = gameObject()->AddComponent<engine::AudioSource>();
  oxygenAudio->playOnAwake = false;
  mainAudio->playOnAwake = false;
  // animTime is still 0.5 here, the middle of the animation, which is the pose for camera yaw 0.
  if (handsAnimator) handsAnimator->Play(HANDS_STATE, -1, animTime);
  if (DaydreamBuild()) {
    // The hand controller points instead of the gaze.
    GameServices::EnableReticle(false);
    if (engine::GameObject* cam = engine::GameObject::FindWithTag("MainCamera"))
      if (auto* viewer = cam->GetComponent<Veyra::UniversalVRViewer>()) viewer->enableReticleVR = false;
  }
}

// Movement goes first so that the score added in CheckPlayerStatus uses the speed derived in this
// frame.
void PlayerController::Update() {
  const float dt = engine::Time::deltaTime();
  MovePlayer(dt);
  CheckPlayerStatus(dt);
}

void PlayerController::MovePlayer(float dt) {
  engine::Transform* pivot = playerCam ? playerCam->parent() : nullptr;
  const bool vr = VRMode();
  if (vr && playerCam && pivot) {
    // Doubles a head pitch of up to 45 degrees; head and pivot together never pass 90.
    const float a = Wrap(playerCam->localEulerAngles().x);
    Vector3 e = pivot->localEulerAngles();
    // With a = 30 the pivot adds 30, giving 60 in total. With a = 60 the upper limit is 90 - 60 =
    // 30, so the total stops at 90. This runs before the blockMovement test, so the view keeps
    // following the head during a boost, and before TurnJetVR, which reads the pivot's pitch.
    pivot->set_localEulerAngles({Clamp(a, -90 - a, 90 - a), e.y, e.z});
  }
  // Returning here also leaves `speed` untouched, which is what holds BOOST_SPEED during a boost
  // and 0 after StopGame.
  if (blockMovement) return;
  if (vr)
    TurnJetVR(dt);
  else
    TurnJetNormal(dt);

  if (playerCam) {
    const float y = Wrap(playerCam->localEulerAngles().y);
    // Maps yaw from -maxCameraRotationY..maxCameraRotationY to 0..1. With the default 80, yaw -80
    // gives 0, 0 gives 0.5 and 40 gives 0.75.
    animTime = (maxCameraRotationY + y) / (2 * maxCameraRotationY);
    if (handsAnimator) handsAnimator->Play(HANDS_STATE, -1, animTime);
  }
  if (!playerJet) return;
  // The smaller divisor makes the same jet angle move the player 1.5 times as fast across the
  // track in a hand-controller build.
  const float d = DaydreamBuild() ? 60.0f : 90.0f;
  const Vector3 jet = playerJet->localEulerAngles();
  const float yaw = Wrap(jet.y), pitch = Wrap(jet.x);
  const Vector3 direction{yaw / d, -pitch / d, 0};
  // `speed` is still the previous frame's value here. What turning takes from the forward speed
  // feeds the sideways motion: at targetSpeed 20, a steady yaw of 45 leaves speed 10, so x changes
  // by 45 / 90 * (20 - 10) = 5 units per second. A positive pitch lowers y.
  Vector3 p = transform()->position() + direction * (targetSpeed - speed) * dt;
  p.x = Clamp(p.x, minBounds.x, maxBounds.x);
  p.y = Clamp(p.y, minBounds.y, maxBounds.y);
  transform()->set_position(p);
  const float m = std::max(std::fabs(yaw), std::fabs(pitch));
  // The larger of the two angles sets the loss: a level jet flies at targetSpeed, 45 degrees
  // halves it and 90 would stop the track.
  speed = targetSpeed + targetSpeed * (m / -90.0f);
}

void PlayerController::TurnJetVR(float dt) {
  if (!playerJet || !playerCam) return;
  engine::Transform* pivot = playerCam->parent();
  const Vector3 jet = playerJet->localEulerAngles();
  const float pivotPitch = pivot ? pivot->localEulerAngles().x : 0.0f;
  // The head may look anywhere; the jet takes at most the steering limit from it.
  const float viewPitch = Clamp(Wrap(playerCam->localEulerAngles().x + pivotPitch), -MAX_STEERING_ANGLE, MAX_STEERING_ANGLE);
  float pitch = EaseAngle(jet.x, viewPitch, dt * cameraFollowingSpeed);
  const bool daydream = DaydreamBuild();
  const Vector3 tilt = daydream ? GetControllerTiltValue() : GetTiltValue();
  const float t = Clamp(tiltSensitivity * tilt.x * 90, -MAX_STEERING_ANGLE, MAX_STEERING_ANGLE);
  if (!daydream) {
    if (pivot) pivot->set_localEulerAngles({pivot->localEulerAngles().x, t, -t});
    playerJet->set_localEulerAngles({pitch, t, -t});
    return;
  }
  // The hand controller: pitch from its x tilt, yaw and bank from its z tilt (each reading eases once).
  pitch = Clamp(tiltSensitivity * GetControllerTiltValue().x * 90, -MAX_STEERING_ANGLE, MAX_STEERING_ANGLE);
  const float z = Clamp(tiltSensitivity * GetControllerTiltValue().z * 90, -MAX_STEERING_ANGLE, MAX_STEERING_ANGLE);
  playerJet->set_localEulerAngles({pitch, -z, z});
}

void PlayerController::TurnJetNormal(float dt) {
  if (!playerJet || !playerCam) return;
  engine::Transform* pivot = playerCam->parent();
  const float f = dt * cameraFollowingSpeed;
  const Vector3 jet = playerJet->localEulerAngles();
  const Vector3 cam = playerCam->localEulerAngles();
  const float pivotPitch = pivot ? pivot->localEulerAngles().x : 0.0f;
  // However far the view turns, the jet takes at most the steering limit: never backwards.
  const float viewPitch = Clamp(Wrap(cam.x + pivotPitch), -MAX_STEERING_ANGLE, MAX_STEERING_ANGLE);
  const float viewYaw = Clamp(Wrap(cam.y), -MAX_STEERING_ANGLE, MAX_STEERING_ANGLE);
  const float pitch = EaseAngle(jet.x, viewPitch, f);
  const float yaw = EaseAngle(jet.y, viewYaw, f);
  const float roll = EaseAngle(jet.z, viewYaw * -0.5f, f);
  playerJet->set_localEulerAngles({pitch, yaw, roll});
}

engine::Vector3 PlayerController::GetTiltValue() {
  const Vector3 raw = engine::Input::Acceleration();
  // A device with no reading gives a zero vector, which has no direction: ease back to level.
  const float target = raw.SqrMagnitude() > 1e-12f ? raw.Normalized().x : 0.0f;
  accelerator.x = runner_math::Ease(accelerator.x, target, engine::Time::deltaTime() * tiltSpeed);
  return accelerator;
}

// Each call advances the stored accelerator by another step, so the result depends on how often it
// is read in a frame. Unlike GetTiltValue it eases by the bare frame time, without tiltSpeed.
engine::Vector3 PlayerController::GetControllerTiltValue() {
  const Vector3 raw = Veyra::DaydreamInput::directAccel();
  Vector3 target{};
  if (raw.SqrMagnitude() > 1e-12f) target = raw.Normalized();
  const float f = engine::Time::deltaTime();
  accelerator.x = runner_math::Ease(accelerator.x, target.x, f);
  accelerator.z = runner_math::Ease(accelerator.z, target.z, f);
  return accelerator;
}

void PlayerController::CheckPlayerStatus(float dt) {
  if (gameOver) return;
  runSeconds_ += dt;
  score += speed / 3 * dt;
  Raise(&RunListener::OnScoreChanged, static_cast<int>(score));
  if (oxygen > 0) {
    const bool tutorialPending = DaydreamBuild() && !DaydreamTutorial::IsTutorialPassed();
    if (!boostActive && !tutorialPending) SetOxygenValue(oxygen - dt * reduceOxygen);
  } else {
    GameOver(false);
  }
}

void PlayerController::SetOxygenValue(float newValue) {
  oxygen = Clamp(newValue, 0, 100);
  Raise(&RunListener::OnOxygenChanged, newValue);
  engine::Animator* sphere = EffectSphereAnimator();
  if (oxygen < OXYGEN_ALERT_LEVEL) {
    if (oxygenAudio && oxygenAudio->isPlaying()) return;
    oxygenAlertActive = true;
    if (sphere) sphere->SetBool("oxygenAlert", true);
    GameAudio::PlayOnce(oxygenAudio, oxygenAlertClip_, OXYGEN_ALERT_VOLUME);
    Raise(&RunListener::OnOxygenAlertChanged, true);
  } else if (oxygenAlertActive) {
    if (sphere) sphere->SetBool("oxygenAlert", false);
    Raise(&RunListener::OnOxygenAlertChanged, false);
    if (oxygenAudio) oxygenAudio->Stop();
    oxygenAlertActive = false;
  }
}

// A sphere without an animator is remembered too, so the search is not repeated until effectSphere
// changes.
engine::Animator* PlayerController::EffectSphereAnimator() {
  // Asked every frame the oxygen drains: look the animator up only when the sphere changes.
  if (effectSphere != sphereLookedUp_) {
    sphereLookedUp_ = effectSphere;
    sphereAnimator_ = effectSphere ? effectSphere->GetComponentInChildren<engine::Animator>(true) : nullptr;
  }
  return sphereAnimator_.Get();
}

void PlayerController::OnModulePassed() {
  ++modulesPassed_;
  CheckDifficulty();
}

// Raises at most one level per passed module, however large the score gain, and the gain must
// exceed scoreStep, not just equal it.
void PlayerController::CheckDifficulty() {
  if (currentLevel == maxLevel) return;
  if (!(score - previousLevelScore > static_cast<float>(scoreStep))) return;
  previousLevelScore = score;
  // Kept as designed: coin value and the score step shrink at each level-up (the step reaches 0).
  coinPoints = coinPoints * pointsMultiplier;
  // With the defaults the step goes 100, 5, then 0 (0.25 rounds down), after which any gain since
  // the last level-up is enough.
  scoreStep = static_cast<int>(std::nearbyint(scoreStepMultiplier * static_cast<float>(scoreStep)));
  currentLevel += 1;
  targetSpeed = Clamp(targetSpeed + speedIncrease, 0, maxSpeed);
  // From 1 down to 0.4 in steps of 0.05 takes about twelve level-ups; targetSpeed and reduceOxygen
  // need twenty to reach their limits.
  coinChance = Clamp(coinChance - coinChanceDecrease, coinChanceLimit, 1);
  reduceOxygen = Clamp(reduceOxygen + reduceOxygenIncrease, 0, reduceOxygenLimit);
}

void PlayerController::OnCoinCollected() {
  // The track stays in view while a crashed jet tumbles: what drifts into reach then no
  // longer counts, the run has been reported.
  if (gameOver) return;
  ++coins_;
  score += coinPoints;
  Raise(&RunListener::OnScoreChanged, static_cast<int>(score));
}

void PlayerController::OnOxygenCollected() {
  if (gameOver) return;
  ++oxygenPickups_;
  SetOxygenValue(100);
}

void PlayerController::OnBoostCollected() {
  if (gameOver) return;
  ++boosts_;
  StartCoroutine(BoostRoutine());
}

void PlayerController::OnMagnetCollected() {
  if (!gameOver) ++magnets_;
}

void PlayerController::OnObstacleHit(ColliderType type, engine::Collider* collider) {
  if (collider) collider->set_enabled(false);
  if (blockMovement) return;
  if (type == ColliderType::LeftCollider || type == ColliderType::RightCollider) {
    GameAudio::PlayOnce(mainAudio, sideHitClip_);
    const float dx = type == ColliderType::RightCollider ? -SIDE_PUSH : SIDE_PUSH;
    (void)engine::Tween::MoveBy(transform(), {dx, 0, 0}, 1.0f);
    GrazeFeedback();
    StartCoroutine(ReEnableRoutine(collider));
    return;
  }
  GameAudio::PlayOnce(mainAudio, gameOverHitClip_);
  CrashFeedback();
  crashing_ = true;
  GameOver(true);
}

void PlayerController::CrashFeedback() {
  const bool vr = VRMode();
  if (viewEffects) {
    engine::Color flash = CRASH_FLASH;
    if (vr) flash.a = CRASH_FLASH_VR_ALPHA;
    viewEffects->Flash(flash, CRASH_FLASH_SECONDS);
    viewEffects->Vignette(CRASH_VIGNETTE, CRASH_VIGNETTE_SECONDS);
  }
  // A moved horizon in a headset makes players sick: there the flash and vignette say it.
  if (!vr) ShakeView(CRASH_SHAKE_SECONDS, CRASH_SHAKE, 18);
  if (crashBurst && playerJet) {
    crashBurst->transform()->set_position(playerJet->position() + playerJet->forward() * 1.1f);
    crashBurst->Play();
  }
}

void PlayerController::GrazeFeedback() {
  const bool vr = VRMode();
  if (viewEffects) viewEffects->Vignette(GRAZE_VIGNETTE, GRAZE_VIGNETTE_SECONDS);
  if (!vr) ShakeView(GRAZE_SHAKE_SECONDS, GRAZE_SHAKE, 22);
}

void PlayerController::ShakeView(float seconds, Vector3 strength, int vibrato) {
  // The camera shakes, not the player: the hit and pick-up volumes fly on undisturbed.
  engine::Transform* target = playerCam ? playerCam : transform();
  (void)engine::Tween::ShakePosition(target, seconds, strength, vibrato);
}

engine::Routine PlayerController::ReEnableRoutine(engine::Collider* collider) {
  // The collider may be destroyed during the wait, so only the weak reference is used afterwards.
  engine::WeakRef<engine::Collider> ref(collider);
  co_await engine::WaitForSeconds(FLANK_REENABLE_SECONDS);
  if (engine::Collider* c = ref.Get()) c->set_enabled(true);
}

void PlayerController::SetCameraRotationEnabled(bool enabled) {
  if (!playerCam) return;
  if (auto* rotation = playerCam->GetComponent<CameraRotation>()) rotation->set_enabled(enabled);
}

// Levels the jet and holds it for BOOST_SECONDS at BOOST_SPEED, which covers 500 units of track
// and earns about 167 points. The refill to 100 also ends a running oxygen alert.
engine::Routine PlayerController::BoostRoutine() {
  boostActive = true;
  GameAudio::PlayOnce(mainAudio, boostPowerupClip_);
  SetOxygenValue(100);
  if (playerJet) playerJet->set_localEulerAngles({0, 0, 0});
  // Kept across the wait so that the end of the boost undoes the same branch that was taken at its
  // start.
  const bool vr = VRMode();
  if (vr) {
    if (engine::Transform* pivot = playerCam ? playerCam->parent() : nullptr)
      pivot->set_localEulerAngles({pivot->localEulerAngles().x, 0, 0});
  } else if (playerCam) {
    playerCam->set_localEulerAngles({0, 0, 0});
    SetCameraRotationEnabled(false);
  }
  blockMovement = true;
  if (boostParticle) boostParticle->SetActive(true);
  engine::Rigidbody* body = playerJet ? playerJet->GetComponent<engine::Rigidbody>() : nullptr;
  if (body) body->detectCollisions = false;
  speed = BOOST_SPEED;

  co_await engine::WaitForSeconds(BOOST_SECONDS);

  if (mainAudio) mainAudio->Stop();
  if (!vr) SetCameraRotationEnabled(true);
  // `speed` needs no reset here, since the next MovePlayer derives it from the jet's angle again.
  blockMovement = false;
  if (boostParticle) boostParticle->SetActive(false);
  if (body) body->detectCollisions = true;
  boostActive = false;
}

void PlayerController::StopGame() {
  // A crash shows the jet tumbling off the obstacle it hit first (its routine hides the jet
  // and the stopped track); any other stop hides both now.
  const bool crash = std::exchange(crashing_, false) && playerJet;
  if (crash)
    StartCoroutine(JetTumbleRoutine());
  else if (playerJet)
    playerJet->gameObject()->SetActive(false);
  gameOver = true;
  blockMovement = true;
  speed = 0;
  if (modules && !crash) modules->SetActive(false);
  // A magnet still running ends with the run: its notice goes and it pulls nothing more in.
  gameObject()->BroadcastMessage("DisableMagnet", {}, engine::SendMessageOptions::DontRequireReceiver);
}

void PlayerController::GameOver(bool hit) {
  if (gameOver) return;
  if (!hit) GameAudio::PlayOnce(oxygenAudio, noOxygenClip_, OXYGEN_ALERT_VOLUME);
  StopGame();
  if (gameOverText) gameOverText->SetActive(true);
  const int finalScore = static_cast<int>(score);
  Raise(&RunListener::OnRunOver, finalScore);
  GamePlayGameoverScreen::SetScore(finalScore);
  RaiseRunEnded(hit);
  StartCoroutine(GameOverRoutine());
}

void PlayerController::RaiseRunEnded(bool hit) {
  RunSummary summary;
  engine::Scene* scene = gameObject()->scene();
  summary.levelId = scene ? scene->name : std::string();
  summary.mode = VRMode() ? "vr" : "normal";
  summary.seconds = runSeconds_;
  summary.score = static_cast<int>(score);
  // The best as stored on disk, this run's score included, before anyone hears of it.
  summary.highScore = GamePlayGameoverScreen::StoreHighScore(summary.score);
  summary.level = currentLevel;
  summary.coins = coins_;
  summary.oxygen = oxygenPickups_;
  summary.boosts = boosts_;
  summary.magnets = magnets_;
  summary.modulesPassed = modulesPassed_;
  summary.cause = hit ? "hit" : "oxygen";
  engine::Log::Info(TAG, "run ended (" + summary.cause + "): score " + std::to_string(summary.score) +
                             ", level " + std::to_string(summary.level));
  RunEvents::OnRunEnded().Invoke(summary);
}

engine::Routine PlayerController::JetTumbleRoutine() {
  // Knocked back and up off the obstacle, rolling and pitching over, then sinking away. In
  // VR the eye may sit close behind the jet: it is knocked back less, never into the face.
  engine::WeakRef<engine::Transform> ref(playerJet);
  // The tumbling jet touches nothing more: no pick-up after the run has ended.
  engine::WeakRef<engine::Rigidbody> body(playerJet->GetComponent<engine::Rigidbody>());
  if (engine::Rigidbody* b = body.Get()) b->detectCollisions = false;
  const float knockBack = VRMode() ? 1.0f : 2.6f;
  const Vector3 from = playerJet->localPosition();
  const Vector3 angles = playerJet->localEulerAngles();
  float t = 0;
  while (t < CRASH_TUMBLE_SECONDS) {
    engine::Transform* jet = ref.Get();
    if (!jet || !jet->gameObject()->activeSelf()) co_return;  // hidden at once by a later stop, track too
    const float u = t / CRASH_TUMBLE_SECONDS;
    const float out = 1 - (1 - u) * (1 - u);
    jet->set_localPosition(from + Vector3{0.3f * out, 0.9f * std::sin(PI * u) - 1.8f * u * u, -knockBack * out});
    jet->set_localEulerAngles({angles.x - 40 * std::sin(PI * u) + 75 * u * u, angles.y + 30 * std::sin(2 * PI * u),
                               angles.z + 620 * out});
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  if (engine::Transform* jet = ref.Get()) jet->gameObject()->SetActive(false);
  if (modules) modules->SetActive(false);
}

engine::Routine PlayerController::GameOverRoutine() {
  co_await engine::WaitForSeconds(GAME_OVER_DELAY);
  MoveCameraToCubeZone();
}

// Loads at once; the delay after a run belongs to GameOverRoutine, so the message of this name
// skips it.
void PlayerController::MoveCameraToCubeZone() { (void)engine::SceneManager::LoadScene(GAME_OVER_SCENE); }

engine::Routine PlayerController::TutorialRoutine() {
  Raise(&RunListener::OnTutorialShown, true);
  co_await engine::WaitForSeconds(5.0);
  Raise(&RunListener::OnTutorialShown, false);
  engine::PlayerPrefs::SetInt(TUTORIAL_SHOWN_KEY, 1);
}

// The strings are the names that senders use, so renaming a method must leave its string alone.
// OnMagnetCollected is not listed; PowerUpCollider calls it directly.
void PlayerController::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("OnModulePassed", &PlayerController::OnModulePassed);
  table.On("OnCoinCollected", &PlayerController::OnCoinCollected);
  table.On("OnOxygenCollected", &PlayerController::OnOxygenCollected);
  table.On("OnBoostCollected", &PlayerController::OnBoostCollected);
  table.On("StopGame", &PlayerController::StopGame);
  table.On("MoveCameraToCubeZone", &PlayerController::MoveCameraToCubeZone);
}

void PlayerController::VisitFields(engine::FieldVisitor& v) {
  v.Field("effectSphere", effectSphere);
  v.Field("gameOverText", gameOverText);
  v.Field("boostParticle", boostParticle);
  v.Field("viewEffects", viewEffects);
  v.Field("crashBurst", crashBurst);
  v.Field("modules", modules);
  v.Field("minBounds", minBounds);
  v.Field("maxBounds", maxBounds);
  v.Field("playerCam", playerCam);
  v.Field("playerJet", playerJet);
  v.Field("handsAnimator", handsAnimator);
  v.Field("gameOverHit", gameOverHit);
  v.Field("sideHit", sideHit);
  v.Field("oxygenAlert", oxygenAlert);
  v.Field("noOxygen", noOxygen);
  v.Field("boostPowerup", boostPowerup);
  v.Field("maxCameraRotationY", maxCameraRotationY);
  v.Field("tiltSpeed", tiltSpeed);
  v.Field("tiltSensitivity", tiltSensitivity);
  v.Field("cameraFollowingSpeed", cameraFollowingSpeed);
  v.Field("coinPoints", coinPoints);
  v.Field("pointsMultiplier", pointsMultiplier);
  v.Field("scoreStep", scoreStep);
  v.Field("scoreStepMultiplier", scoreStepMultiplier);
  v.Field("maxLevel", maxLevel);
  v.Field("targetSpeed", targetSpeed);
  v.Field("speedIncrease", speedIncrease);
  v.Field("maxSpeed", maxSpeed);
  v.Field("reduceOxygen", reduceOxygen);
  v.Field("reduceOxygenIncrease", reduceOxygenIncrease);
  v.Field("reduceOxygenLimit", reduceOxygenLimit);
  v.Field("coinChance", coinChance);
  v.Field("coinChanceDecrease", coinChanceDecrease);
  v.Field("coinChanceLimit", coinChanceLimit);
  v.Field("magnetChance", magnetChance);
  v.Field("boostChance", boostChance);
}
