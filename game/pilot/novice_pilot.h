// NovicePilot: how a first-time player steers, for the autopilot's novice skill. It sees only
// what lies within a short distance ahead (usually 25 m), acts on what it saw a reaction time
// before (usually 0.35 s), and steers only by short taps of the arrow keys (usually 0.1 to
// 0.3 s, at most three a second, one key at a time), never by the mouse. Plain logic: the
// autopilot hands it what it sees each frame and feeds the key it answers with.
#pragma once
#include <deque>

#include "game/pilot/flight_plan.h"
#include "platform/engine/core/math.h"

/// The arrow key a tap is on. Right turns the view right, Up turns it up (the jet climbs).
enum class SteerKey { None, Left, Right, Up, Down };

/// How the novice perceives and taps.
struct NoviceTuning {
  float sightDistance = 25;          ///< metres ahead of the jet it sees (usually 25)
  double reactionSeconds = 0.35;     ///< from seeing to acting (usually 0.35)
  double shortestTap = 0.1;          ///< seconds a key is held at least (usually 0.1)
  double longestTap = 0.3;           ///< and at most (usually 0.3)
  int tapsPerSecond = 3;             ///< taps begun within any one second, at most (usually 3)
  float yawDeadband = 6;             ///< view turn (degrees) off the one wanted it lets be (usually 6)
  float pitchDeadband = 8;           ///< the same for climbing and diving (usually 8)
  float fullTapDegrees = 30;         ///< a turn this far off the one wanted gets the longest tap (usually 30)
  float anticipationSeconds = 0.5f;  ///< how far ahead it judges the jet's drift (usually 0.5)
  float yawPerUnit = 15;             ///< view turn wanted per unit the jet is off to the side (usually 15)
  float pitchPerUnit = 12;           ///< and per unit too low or too high (usually 12)
  float maxYaw = 50;                 ///< the widest turn it wants (usually 50)
  float maxPitch = 30;               ///< the steepest climb or dive it wants (usually 30)
};

/// View angles (degrees; a positive pitch looks down).
struct ViewTurn {
  float yaw = 0;
  float pitch = 0;
};

/// What the novice would like to do at one moment: the key to tap and how long, 0 (the
/// shortest tap) to 1 (the longest).
struct SteerWish {
  SteerKey key = SteerKey::None;
  float strength = 0;
};

/// Drops from `view` what lies further than `distance` ahead of the jet (by its near end).
void LimitSight(FlightView& view, float distance);

/// The view turn a first-time player wants: towards `target` from where the jet at `jet`,
/// drifting at `jetVelocity` (units a second, x and y), will be in a moment; more the further off.
[[nodiscard]] ViewTurn WantedTurn(engine::Vector2 target, engine::Vector2 jet, engine::Vector2 jetVelocity,
                                  const NoviceTuning& tuning = {});

/// The tap wanted for a view turned by `viewYaw`, `viewPitch` (degrees) when the view should
/// be turned by `wantYaw`, `wantPitch`: the axis further off wins, nothing within the dead bands.
[[nodiscard]] SteerWish WishFor(float wantYaw, float wantPitch, float viewYaw, float viewPitch,
                                const NoviceTuning& tuning = {});

/// The novice's hands: wishes go in, each acted on a reaction time later, as taps.
class NovicePilot {
 public:
  explicit NovicePilot(NoviceTuning tuning = {});

  /// Records `wish`, made at `now` (seconds), and answers the key to hold down now (None:
  /// every arrow key up). A tap once begun runs its length whatever comes after, and the
  /// next one waits for a wish made after it ended: it taps, watches what the tap did, taps.
  [[nodiscard]] SteerKey Step(double now, SteerWish wish);
  /// Forgets every wish and lets go (a new scene, a run that stopped).
  void Reset();
  /// The key held since the last Step (None when none).
  [[nodiscard]] SteerKey held() const { return held_; }
  [[nodiscard]] const NoviceTuning& tuning() const { return tuning_; }

 private:
  NoviceTuning tuning_;
  std::deque<std::pair<double, SteerWish>> pending_;  // wishes not yet reacted to, oldest first
  SteerWish perceived_;                              // the wish acted on now
  double perceivedAt_ = -1e9;                        // when that wish was made
  double releasedAt_ = -1e9;                         // when the last tap ended
  SteerKey held_ = SteerKey::None;
  double heldUntil_ = 0;
  std::deque<double> tapStarts_;  // when the taps of the last second began
};
