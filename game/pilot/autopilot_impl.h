// The autopilot's inside (internal to game/pilot): the state it keeps between frames and
// the steps each of its sources defines. Only the autopilot's sources include it.
// Depends on: the pilot's plain logic (flight plan, head, novice), the engine's input.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/pilot/autopilot.h"
#include "game/pilot/flight_plan.h"
#include "game/pilot/head_pilot.h"
#include "game/pilot/novice_pilot.h"
#include "game/runner/run_source.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/random.h"
#include "platform/engine/input/input.h"
#include "platform/engine/services/system_info.h"

class CameraRotation;

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

struct Autopilot::Impl {
  static constexpr const char* TAG = "pilot";
  static constexpr double SETTLE_SECONDS = 1.0;      // a person looks before pressing
  static constexpr double RETRY_PRESS_SECONDS = 4.0; // a press that changed nothing is tried again

  AutopilotSettings settings;
  engine::Rng rng;  // its own stream: the game's random numbers stay as they would be without it
  int subscription = 0;
  int runsEnded = 0;
  int visitsEnded = 0;  // experience scenes left: a visit is an experience level's run

  std::string scene;
  double sceneSince = 0;
  double now = 0;
  double nextAction = 0;  // no press before this time
  std::string lastPress;  // what the last press was for, so a press that did nothing is retried later
  int pressesInScene = 0;

  // Touch 0: at most one phase change per frame, as Input shows each for one frame.
  bool fingerDown = false;
  Vector2 finger;
  bool tapRelease = false;  // the finger is down for a press and lifts next frame
  bool backHeld = false;

  Vector2 target;
  double lookUntil = 0;
  double lastNow = 0;
  float dt = 0;  // seconds since the last pump
  HeadPilot head{engine::SystemInfo::supportsGyroscope()};
  std::string gazeAt;      // the button the head is turned to
  double gazeOnSince = 0;  // the reticle has rested on it since
  double gazeAwayUntil = 0;  // looking away after a dwell that clicked nothing

  float lookYaw = 0, lookPitch = 0;
  double lookTurnAt = 0;

  NovicePilot novice;
  SteerKey keyDown = SteerKey::None;  // the arrow key the novice holds
  bool noviceSeenJet = false;          // where it last saw the jet, and how fast it drifts
  Vector2 noviceLastJet, noviceDrift;

  [[nodiscard]] bool Leaving() const { return settings.runs && runsEnded + visitsEnded >= *settings.runs; }

  // The hands (autopilot_input.cpp).
  void Lift(Input& input);
  bool Press(Input& input, const std::string& name, double waitAfter = RETRY_PRESS_SECONDS);
  static engine::KeyCode KeyOf(SteerKey key);
  void HoldKey(Input& input, SteerKey key);
  void PressBack(Input& input);
  void DragTowards(Input& input, const CameraRotation& camera, float yaw, float pitch);
  static float Wrap(float a);
  static Vector2 ScreenSize();

  // The screens between runs (autopilot_menus.cpp).
  void Menu(Input& input);
  std::string LevelButton() const;
  void GameOver(Input& input, bool vr);
  void Exit(Input& input, bool vr);
  void Experience(Input& input);

  // The flight by dragging the view (autopilot_flight.cpp).
  bool Look(FlightView& view, float& speed, const engine::Camera& camera, engine::GameObject*& jet,
            std::optional<RunLook>& run, std::optional<float> sight = std::nullopt);
  void Fly(Input& input);
  static constexpr float MAX_PITCH = 35.0f;
  static constexpr float MAX_VR_TURN = 70.0f;
  // The phone's tilt reaches the jet through the accelerometer's easing: lead it more.
  static constexpr float VR_TURN_LEAD = 1.2f;
  static float SteerAngle(float gap, float jetTurn, float speed, float lead = 0.6f);
  void See(FlightView& view, const engine::Camera& camera);
  std::vector<int64_t> known_;  // ids of what it saw and has not passed yet

  // In a headset (autopilot_vr.cpp).
  bool Gaze(Input& input, const std::string& name);
  void MenuVR(Input& input);
  void FlyVR(Input& input);
  void ExperienceVR(Input& input);

  // As a first-time player (autopilot_novice.cpp).
  void FlyNovice(Input& input);

  // Each frame (autopilot.cpp).
  void EnterScene(Input& input, const std::string& name);
  void Pump(Input& input, double realTime);
};
