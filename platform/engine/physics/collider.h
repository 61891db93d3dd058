// Collider: the shape of an object for trigger contacts and ray queries.
//
// A collider on an active object, while enabled, is known to the PhysicsSystem. Its shape
// follows the object's Transform: world position, rotation and lossy scale (scale under a
// rotated parent is taken per axis; shear is ignored). Colliders get no frame calls.
// The world shape is kept between uses until the object's Transform, an ancestor's, or the
// collider's own shape fields change (Transform change stamps), so resting colliders cost
// nothing to place in a physics pass.
#pragma once
#include <array>
#include <cstdint>
#include <limits>

#include "platform/engine/core/component.h"
#include "platform/engine/physics/bounds.h"
#include "platform/engine/physics/world_shape.h"

namespace engine {

class Rigidbody;
struct Ray;
struct RaycastHit;

class Collider : public Component {
 public:
  ENGINE_COMPONENT(Collider)
  ~Collider() override;

  /// Enabled colliders take part in contacts and queries (usually true).
  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  [[nodiscard]] bool IsEnabledFlag() const override { return enabled_; }

  /// A trigger reports contacts and never blocks anything (usually false).
  bool isTrigger = false;

  /// World axis-aligned box around the collider now.
  [[nodiscard]] Bounds bounds() const;
  /// The body this collider belongs to (on its object or the nearest ancestor), or null.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  /// Casts a ray against this collider alone (enabled or not); false when it misses.
  [[nodiscard]] bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
  /// The shape in world space now, from the Transform.
  [[nodiscard]] virtual WorldShape ComputeWorldShape() const = 0;
  /// As ComputeWorldShape, from the kept shape when nothing it depends on changed.
  [[nodiscard]] const WorldShape& WorldShapeNow() const;

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 protected:
  /// World position, rotation and lossy scale of the object, in one walk up the hierarchy.
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  [[nodiscard]] WorldPose ComputeWorldPose() const;
  /// The fields beside the pose that the shape is made from (centre, size, radius): a
  /// change of any makes the kept shape anew. A subclass that does not say never keeps it.
  [[nodiscard]] virtual std::array<float, 6> ShapeFields() const {
    const float never = std::numeric_limits<float>::quiet_NaN();  // unequal to itself
    return {never, never, never, never, never, never};
  }

 private:
  friend class PhysicsSystem;
  /// The kept shape, made anew when the pose or the shape fields changed since it was made;
  /// `snapshot` is a Transform change snapshot taken before this pose was read.
  const WorldShape& KeptWorldShape(uint64_t snapshot) const;
  bool enabled_ = true;
  int32_t physicsIndex_ = -1;  // slot in the PhysicsSystem while registered
  mutable bool shapeKept_ = false;
  mutable uint64_t shapeMadeAt_ = 0;  // the snapshot it was made after
  mutable std::array<float, 6> shapeFields_{};
  mutable WorldShape shape_;
};

}  // namespace engine
