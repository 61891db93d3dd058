/*
 * Turns the box's local centre and size into an oriented world box, using the pose that Collider
 * gathers from the hierarchy.
 */
#include "platform/engine/physics/box_collider.h"

#include <cmath>

namespace engine {

WorldShape BoxCollider::ComputeWorldShape() const {
  WorldPose pose = ComputeWorldPose();
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  // Scale, then rotate, then translate: unrotated at x = 5 with scale 2, a local centre of 1 lands
  // at 7.
  s.center = pose.position + pose.rotation * Vector3::Scale(pose.scale, center);
  s.axis[0] = pose.rotation * Vector3::right();
  s.axis[1] = pose.rotation * Vector3::up();
  s.axis[2] = pose.rotation * Vector3::forward();
  // Mirroring scales are negative; fabs keeps half extents positive.
  s.halfExtents = {std::fabs(pose.scale.x * size.x) * 0.5f, std::fabs(pose.scale.y * size.y) * 0.5f,
                   std::fabs(pose.scale.z * size.z) * 0.5f};
  return s;
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("center", center);
  v.Field("size", size);
}

}  // namespace engine
