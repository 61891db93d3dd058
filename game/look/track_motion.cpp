/*
 * Derives the track's speed from the world z of its first active child, compared with the previous
 * call's.
 */
#include "game/look/track_motion.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

float TrackMotion::Step(const engine::GameObject* track, float deltaSeconds) {
  const engine::GameObject* first = nullptr;
  if (track && track->activeInHierarchy())
    for (size_t i = 0; i < track->ChildCount() && !first; ++i)
      if (track->GetChild(i)->activeInHierarchy()) first = track->GetChild(i);
  if (!first) {
    probe_ = nullptr;
    speed_ = 0;
    return 0;
  }
  const float z = first->transform()->position().z;
  // From z 10 to 9.5 in 0.02 s gives 25 units per second; a later forward jump leaves that 25 in
  // use.
  if (first == probe_ && z <= lastZ_ && deltaSeconds > 0) speed_ = (lastZ_ - z) / deltaSeconds;
  probe_ = first;
  lastZ_ = z;
  return deltaSeconds > 0 ? speed_ * deltaSeconds : 0;
}
