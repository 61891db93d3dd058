/*
 * Places the local sphere in the world for the sweep and ray tests, and exposes its fields after
 * those of the base collider.
 */
#include "platform/engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

WorldShape SphereCollider::ComputeWorldShape() const {
  WorldPose pose = ComputeWorldPose();
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  s.center = pose.position + pose.rotation * Vector3::Scale(pose.scale, center);
  // Absolute values keep mirrored scales positive: radius 0.5 under scale (1, -3, 2) becomes 1.5.
  float k = std::max(std::fabs(pose.scale.x), std::max(std::fabs(pose.scale.y), std::fabs(pose.scale.z)));
  s.radius = std::fabs(radius) * k;
  return s;
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("center", center);
  v.Field("radius", radius);
}

}  // namespace engine
