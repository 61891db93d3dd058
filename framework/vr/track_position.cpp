#include "framework/vr/track_position.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

namespace Veyra {

void TrackPosition::SetTarget(engine::Transform* t) {
  target = t;
  UpdatePosition();
}

void TrackPosition::UpdatePosition() {
  if (target != _seen) {  // newly set, so alive now
    _seen = target;
    _alive = target;
  }
  if (target && !_alive.Get()) target = _seen = nullptr;
  if (!target) return;
  engine::Transform* self = transform();
  if (keepSameParent && self->parent() != target->parent()) self->SetParent(target->parent(), true);
  self->set_position(target->position() + offset);
}

void TrackPosition::VisitFields(engine::FieldVisitor& v) {
  v.Field("target", target);
  v.Field("offset", offset);
  v.Field("keepSameParent", keepSameParent);
}

}  // namespace Veyra
