// Transform: position, rotation and scale of an object, local to its parent.
// Left-handed, y-up, +z forward; Euler angles in degrees (z, then x, then y), read in 0..360.
#pragma once
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

class Transform final : public Component {
 public:
  ENGINE_COMPONENT(Transform)

  [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p) { localPosition_ = p; }
  [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q) { localRotation_ = q.Normalized(); }
  [[nodiscard]] Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s) { localScale_ = s; }
  [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void set_localEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

  [[nodiscard]] Vector3 position() const;
  void set_position(Vector3 p);
  [[nodiscard]] Quaternion rotation() const;
  void set_rotation(Quaternion q);
  [[nodiscard]] Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  /// Scale in world space, ignoring rotation (as the product of the local scales).
  [[nodiscard]] Vector3 lossyScale() const;

  [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
  [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
  [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }

  [[nodiscard]] Matrix4x4 localToWorldMatrix() const;
  [[nodiscard]] Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  [[nodiscard]] Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  [[nodiscard]] Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  [[nodiscard]] Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }

  /// Moves by `delta`, in world space or (usually) in this object's own axes.
  void Translate(Vector3 delta, bool worldSpace = false);
  /// Turns by Euler angles, about this object's own axes or the world's.
  void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

  [[nodiscard]] Transform* parent() const;
  /// Reparents; with worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] size_t childCount() const;
  [[nodiscard]] Transform* GetChild(size_t index) const;
  /// A descendant by name or by path "a/b/c" (direct children first), or null.
  [[nodiscard]] Transform* Find(const std::string& path) const;
  [[nodiscard]] Transform* root() const;
  [[nodiscard]] bool IsChildOf(const Transform* ancestor) const;
  [[nodiscard]] int GetSiblingIndex() const;
  void SetAsLastSibling() { MoveInSiblings(false); }
  void SetAsFirstSibling() { MoveInSiblings(true); }

  void VisitFields(FieldVisitor& v) override;

 private:
  void MoveInSiblings(bool toFront);
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
