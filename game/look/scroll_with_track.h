// ScrollWithTrack: moves a group's scenery (rocks, plants, fish schools beside the track)
// towards the player as fast as the track streams (TrackMotion), and puts each piece that
// has passed behind the player back at the far end, so a few pieces line the whole way.
// Without a track the pieces drift at `idleSpeed` (usually 0: they stand still).
#pragma once
#include "game/look/track_motion.h"
#include "platform/engine/core/component.h"

class ScrollWithTrack final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ScrollWithTrack)

  /// The track's root (usually none: the one an UnderwaterLook above names, if any).
  engine::GameObject* track = nullptr;
  /// Speed without a track, units per second along -z (usually 0).
  float idleSpeed = 0;
  /// Local z behind which a piece is moved forward by `wrapLength` (usually -60).
  float wrapBehind = -60;
  /// How far a passed piece jumps forward (usually 240).
  float wrapLength = 240;

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  TrackMotion motion_;
};
