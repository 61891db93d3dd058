// SphereCollider: a sphere in the object's local space.
#pragma once
#include "platform/engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  ENGINE_COMPONENT(SphereCollider)
  /// Centre in the object's local space (usually zero).
  Vector3 center{};
  /// Radius in the object's local space (usually 0.5).
  float radius = 0.5f;

  /// A sphere whose radius is scaled by the largest axis of the lossy scale.
  [[nodiscard]] WorldShape ComputeWorldShape() const override;
  void VisitFields(FieldVisitor& v) override;

 protected:
  [[nodiscard]] std::array<float, 6> ShapeFields() const override { return {center.x, center.y, center.z, radius, 0, 0}; }
};

}  // namespace engine
