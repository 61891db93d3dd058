// BoxCollider: a box in the object's local space, oriented with the object in the world.
#pragma once
#include "platform/engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  ENGINE_COMPONENT(BoxCollider)
  /// Centre in the object's local space (usually zero).
  Vector3 center{};
  /// Full size in the object's local space (usually 1, 1, 1).
  Vector3 size{1, 1, 1};

  /// An oriented box: centre and size scaled by the lossy scale, axes from the rotation.
  [[nodiscard]] WorldShape ComputeWorldShape() const override;
  void VisitFields(FieldVisitor& v) override;

 protected:
  [[nodiscard]] std::array<float, 6> ShapeFields() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
};

}  // namespace engine
