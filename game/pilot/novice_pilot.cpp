#include "game/pilot/novice_pilot.h"

#include <algorithm>
#include <cmath>

void LimitSight(FlightView& view, float distance) {
  const float horizon = view.player.z + distance;
  std::erase_if(view.things, [&](const SeenThing& s) { return s.min.z > horizon; });
}

ViewTurn WantedTurn(engine::Vector2 target, engine::Vector2 jet, engine::Vector2 jetVelocity, const NoviceTuning& t) {
  const engine::Vector2 soon = jet + jetVelocity * t.anticipationSeconds;
  ViewTurn turn;
  turn.yaw = std::clamp(t.yawPerUnit * (target.x - soon.x), -t.maxYaw, t.maxYaw);
  turn.pitch = std::clamp(-t.pitchPerUnit * (target.y - soon.y), -t.maxPitch, t.maxPitch);
  return turn;
}

SteerWish WishFor(float wantYaw, float wantPitch, float viewYaw, float viewPitch, const NoviceTuning& t) {
  const float yawOff = wantYaw - viewYaw, pitchOff = wantPitch - viewPitch;
  const float full = std::max(t.fullTapDegrees, 1.0f);
  // How far past its dead band each axis is, in longest taps.
  const float yawNeed = (std::fabs(yawOff) - t.yawDeadband) / full;
  const float pitchNeed = (std::fabs(pitchOff) - t.pitchDeadband) / full;
  SteerWish wish;
  if (yawNeed <= 0 && pitchNeed <= 0) return wish;
  if (yawNeed >= pitchNeed) {
    wish.key = yawOff > 0 ? SteerKey::Right : SteerKey::Left;
    wish.strength = std::min(yawNeed, 1.0f);
  } else {
    // A view pitched up has a negative pitch: Up lowers it.
    wish.key = pitchOff < 0 ? SteerKey::Up : SteerKey::Down;
    wish.strength = std::min(pitchNeed, 1.0f);
  }
  return wish;
}

NovicePilot::NovicePilot(NoviceTuning tuning) : tuning_(tuning) {}

void NovicePilot::Reset() {
  pending_.clear();
  perceived_ = {};
  perceivedAt_ = releasedAt_ = -1e9;
  held_ = SteerKey::None;
  heldUntil_ = 0;
  tapStarts_.clear();
}

SteerKey NovicePilot::Step(double now, SteerWish wish) {
  pending_.emplace_back(now, wish);
  // What it acts on now is what it wanted a reaction time ago; before that, nothing.
  while (!pending_.empty() && pending_.front().first <= now - tuning_.reactionSeconds + 1e-9) {
    perceivedAt_ = pending_.front().first;
    perceived_ = pending_.front().second;
    pending_.pop_front();
  }
  if (held_ != SteerKey::None) {
    // A tap runs its length (a hair early rather than a frame past the longest tap); the key
    // is seen up for at least one step before the next tap.
    if (now < heldUntil_ - 1e-4) return held_;
    held_ = SteerKey::None;
    releasedAt_ = now;
    return held_;
  }
  if (perceivedAt_ < releasedAt_) return held_;  // what the last tap did is not seen yet
  while (!tapStarts_.empty() && tapStarts_.front() <= now - 1.0) tapStarts_.pop_front();
  if (perceived_.key == SteerKey::None || static_cast<int>(tapStarts_.size()) >= std::max(tuning_.tapsPerSecond, 1))
    return held_;
  const double shortest = std::min(tuning_.shortestTap, tuning_.longestTap);
  const double strength = std::clamp(static_cast<double>(perceived_.strength), 0.0, 1.0);
  held_ = perceived_.key;
  heldUntil_ = now + shortest + (tuning_.longestTap - shortest) * strength;
  tapStarts_.push_back(now);
  return held_;
}
