// FlightPlan: where the autopilot wants the jet to be, from what it sees ahead: towards
// coins and oxygen (oxygen weighs more the emptier the tank), away from obstacles that are near in
// front. Plain data in, a point out, so the choice is tested without a scene.
#pragma once
#include <vector>

#include "platform/engine/core/math.h"

/// Something on the track, as the autopilot sees it: its kind and world box.
struct SeenThing {
  enum class Kind { Coin, Oxygen, Boost, Magnet, Obstacle };
  Kind kind = Kind::Coin;
  engine::Vector3 min;  ///< lower corner of its world box
  engine::Vector3 max;  ///< upper corner of its world box
};

/// What the autopilot knows of the run at one moment.
struct FlightView {
  engine::Vector3 player;                   ///< the player object's world position
  engine::Vector2 minBounds{-6, 0.5f};      ///< the rectangle the player's x and y stay in
  engine::Vector2 maxBounds{6, 6};
  float oxygen = 100;                       ///< 0..100
  std::vector<SeenThing> things;            ///< only those in view
};

/// How far ahead things count, and how wide the jet is, in world units.
struct FlightTuning {
  float obstacleHorizon = 30;   ///< obstacles further ahead are ignored (usually 30)
  float pickupHorizon = 60;     ///< pick-ups further ahead are ignored (usually 60)
  float clearance = 1.2f;       ///< kept between the jet's centre and an obstacle's box (usually 1.2)
};

/// The point (x, y) to fly towards (the rectangle's middle when nothing is in view); `previous`
/// is the last choice, which a near-equal point does not replace.
[[nodiscard]] engine::Vector2 ChooseTarget(const FlightView& view, engine::Vector2 previous, const FlightTuning& tuning = {});
