// TrackPosition: keeps its object at a fixed world offset from a target (a head rig that
// follows a moving vehicle), on its first frame and after every frame's updates. With
// keepSameParent it moves itself under the target's parent first, keeping its place.
// A target that is destroyed ends the following (the target becomes none).
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class Transform;
}

namespace Veyra {

class TrackPosition : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(TrackPosition)

  /// The object followed (none: nothing happens).
  engine::Transform* target = nullptr;
  /// World offset from the target (usually zero).
  engine::Vector3 offset;
  /// Move under the target's parent (usually true).
  bool keepSameParent = true;

  /// Follows `t` from now on and moves at once.
  void SetTarget(engine::Transform* t);
  /// Re-parents (keepSameParent) and moves to the target's position plus the offset.
  void UpdatePosition();

  void Start() override { UpdatePosition(); }
  void LateUpdate() override { UpdatePosition(); }
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  // The target as last seen alive: a pointer the scene or SetTarget gave is checked through it.
  engine::Transform* _seen = nullptr;
  engine::WeakRef<engine::Transform> _alive;
};

}  // namespace Veyra
