// Autopilot: a player stand-in for demos, tests and tuning. It is an input backend: once a
// frame it looks at the scene the way a player sees it (what is on the screen, what lies
// ahead, the buttons shown) and answers only with input — touch 0 for presses and drags,
// the Back key, and in VR the phone's sensors (its head: gyroscope, compass, accelerometer)
// — never by writing game state. Per scene:
//  - "MainMenu": presses the chosen level's button, then "NormalButton" (or "VRButton" in
//    the VR mode); once its runs are done it presses Back instead, for the exit question;
//  - "ExitScreen": "YesButton" once its runs are done (the program ends), else "NoButton";
//  - "GameplayMode": drags the view (the drag camera) so the jet flies towards coins and
//    oxygen and around obstacles in view; "ResumeButton" when the game is paused. With the
//    novice skill it flies as a first-time player instead: it sees only what is near ahead,
//    reacts late and steers by short arrow-key taps, never the mouse (NovicePilot);
//  - "GamePlayGameOver": "RetryButton", or "MenuButton" once its runs are done;
//  - an experience scene ("Experience..."): looks around by dragging for a few seconds, then
//    presses "MenuButton" when the scene shows it;
//  - any other scene (transit, experience ad): waits.
// While VR is on it plays as a person in a headset: it flies by pitching the head and
// tilting it sideways, and works buttons by turning the head until the reticle rests on
// one and dwelling there; Back (in the VR menu) leaves VR once its runs are done.
// It reads the game only as a player can: what the camera and the screen show, and the small
// read-only faces the game gives it, never the game's fields by name: a run's look (RunSource:
// the flight rectangle, the oxygen the HUD shows, the level's speed, the tilt's strength) and
// the level a menu button opens (LevelChoice).
// Its only randomness (how it looks around) comes from its seed, and its timing from the
// engine's clock, so the same seed and options give the same runs.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/input/input_backend.h"

/// The mode it picks in the menu's choice between VR and the screen.
enum class AutopilotMode { Normal, VR };

/// How well it flies: Expert drags the view precisely and sees far; Novice flies as a
/// first-time player (short sight, late reactions, key taps). Menus it works the same way.
enum class AutopilotSkill { Expert, Novice };

struct AutopilotSettings {
  /// Level id (scene name) it picks in the menu (usually "GameplayMode").
  std::string level = "GameplayMode";
  /// Runs (an experience level's visits count as runs) before it goes to the menu and quits; unset: it keeps playing.
  std::optional<int> runs;
  /// Usually Normal.
  AutopilotMode mode = AutopilotMode::Normal;
  /// Usually Expert. The novice flies on the screen only (normal mode).
  AutopilotSkill skill = AutopilotSkill::Expert;
  /// Seed of its own choices (usually the program's --seed).
  uint64_t seed = 0;
};

class Autopilot final : public engine::InputBackend {
 public:
  explicit Autopilot(AutopilotSettings settings = {});
  /// Stops counting runs.
  ~Autopilot() override;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  void Pump(engine::Input& input, int64_t frameIndex, double realTimeSeconds) override;

  /// Runner runs ended since it started (experience visits not counted).
  [[nodiscard]] int runsEnded() const;
  /// True once its runs are done and it heads for the exit.
  [[nodiscard]] bool leaving() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
