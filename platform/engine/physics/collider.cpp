#include "platform/engine/physics/collider.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/ray.h"
#include "platform/engine/physics/raycast_hit.h"
#include "platform/engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally gone through OnDisable already; this covers an engine torn down around us.
  if (physicsIndex_ >= 0)
    if (Engine* e = Engine::CurrentOrNull())
      if (auto* ps = e->FindSystem<PhysicsSystem>()) ps->Unregister(this);
}

void Collider::set_enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  ApplyEnabledChange(value);
}

void Collider::OnEnable() { Engine::Current().System<PhysicsSystem>().Register(this); }

void Collider::OnDisable() {
  if (auto* ps = Engine::Current().FindSystem<PhysicsSystem>()) ps->Unregister(this);
}

const WorldShape& Collider::WorldShapeNow() const { return KeptWorldShape(Transform::TakeChangeSnapshot()); }

const WorldShape& Collider::KeptWorldShape(uint64_t snapshot) const {
  const std::array<float, 6> fields = ShapeFields();
  if (shapeKept_ && fields == shapeFields_ && transform()->HierarchyChangeStamp() <= shapeMadeAt_) return shape_;
  shape_ = ComputeWorldShape();
  shapeFields_ = fields;
  shapeMadeAt_ = snapshot;
  shapeKept_ = true;
  return shape_;
}

Bounds Collider::bounds() const {
  Aabb box = WorldShapeNow().Bounds();
  Bounds b;
  b.SetMinMax(box.min, box.max);
  return b;
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject_ ? gameObject_->GetComponentInParent<Rigidbody>() : nullptr; }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (ray.direction.SqrMagnitude() == 0) return false;
  float distance = 0;
  Vector3 normal;
  if (!RayIntersect(WorldShapeNow(), ray.origin, ray.direction, maxDistance, distance, normal)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.distance = distance;
  hit.point = ray.GetPoint(distance);
  hit.normal = normal;
  return true;
}

// "enabled" is not a field: scene files set it beside the type, as for behaviours.
void Collider::VisitFields(FieldVisitor& v) { v.Field("isTrigger", isTrigger); }

Collider::WorldPose Collider::ComputeWorldPose() const {
  const Transform* t = transform();
  WorldPose pose{t->localPosition(), t->localRotation(), t->localScale()};
  for (const Transform* a = t->parent(); a; a = a->parent()) {
    Quaternion q = a->localRotation();
    Vector3 s = a->localScale();
    // The pose so far is in this ancestor's space, so its scale, rotation and position apply in
    // that order. A child at x = 1 under an unrotated parent at x = 10 with scale 2 ends at 12.
    pose.position = q * Vector3::Scale(s, pose.position) + a->localPosition();
    pose.rotation = q * pose.rotation;
    // Multiplied axis by axis without regard to rotation, which is why shear is not represented.
    pose.scale = Vector3::Scale(pose.scale, s);
  }
  return pose;
}

}  // namespace engine
