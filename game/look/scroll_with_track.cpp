/*
 * Shifts the direct children of its object along local z by one shared step per frame, measured
 * from the track or taken from idleSpeed.
 */
#include "game/look/scroll_with_track.h"

#include "game/look/underwater_look.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

void ScrollWithTrack::Update() {
  const float dt = engine::Time::deltaTime();
  engine::GameObject* const theTrack = track ? track : UnderwaterLook::TrackAbove(*gameObject());
  const float step = theTrack ? motion_.Step(theTrack, dt) : idleSpeed * dt;
  if (step == 0) return;
  for (size_t i = 0; i < gameObject()->ChildCount(); ++i) {
    engine::Transform* t = gameObject()->GetChild(i)->transform();
    engine::Vector3 p = t->localPosition();
    // With the default wrap values, a piece at -59.5 and a step of 1 reaches -60.5 and is put at
    // 179.5.
    p.z -= step;
    // A long frame could carry a piece more than one length behind.
    while (wrapLength > 0 && p.z < wrapBehind) p.z += wrapLength;
    t->set_localPosition(p);
  }
}

void ScrollWithTrack::VisitFields(engine::FieldVisitor& v) {
  v.Field("track", track);
  v.Field("idleSpeed", idleSpeed);
  v.Field("wrapBehind", wrapBehind);
  v.Field("wrapLength", wrapLength);
}
