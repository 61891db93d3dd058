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
  engine::Vector3 player;                   ///< the jet's world position (its hit volumes' centre)
  engine::Vector2 minBounds{-6, 0.5f};      ///< the rectangle the jet's x and y stay in
  engine::Vector2 maxBounds{6, 6};
  float oxygen = 100;                       ///< 0..100
  std::vector<SeenThing> things;            ///< only those in view
};

/// How far ahead things count, and how wide the jet is, in world units.
struct FlightTuning {
  float obstacleHorizon = 30;   ///< obstacles further ahead are ignored (usually 30)
  float pickupHorizon = 60;     ///< pick-ups further ahead are ignored (usually 60)
  float crossingDistance = 10;  ///< obstacles nearer than this also bar the straight way past them (usually 10)
  engine::Vector2 clearance{1.3f, 0.8f};  ///< kept between the jet's centre and an obstacle's box, across and up (usually 1.3, 0.8: the jet's half size and a margin)
};

/// The point (x, y) to fly towards (the rectangle's middle when nothing is in view); `previous`
/// is the last choice, which a near-equal point does not replace.
[[nodiscard]] engine::Vector2 ChooseTarget(const FlightView& view, engine::Vector2 previous, const FlightTuning& tuning = {});
