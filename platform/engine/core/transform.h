// Transform: position, rotation and scale of an object, local to its parent.
// Left-handed, y-up, +z forward; Euler angles in degrees (z, then x, then y), read in 0..360.
//
// Change stamps let what is derived from a pose (a collider's world shape, a raycast into a
// canvas) be kept until something it depends on changes. Each transform keeps the stamp of
// its last own change (local pose, parent) and of the last change anywhere in its subtree
// (poses, children, sibling order, components enabled, disabled or destroyed, objects
// activated); a reader takes a snapshot, and a stamp above it is a change since.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

class Transform final : public Component {
 public:
  ENGINE_COMPONENT(Transform)

  Transform();

  [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p) { SetLocalPosition(p); }
  [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q) { SetLocalRotation(q.Normalized()); }
  [[nodiscard]] Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s) {
    localScale_ = s;
    MarkPoseChanged();
  }
  [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void set_localEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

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

  // Change stamps.
  /// A snapshot to compare stamps with later: every change made after it stamps higher.
  [[nodiscard]] static uint64_t TakeChangeSnapshot();
  /// The last change of this transform's pose or parent, or of any of its ancestors'.
  [[nodiscard]] uint64_t HierarchyChangeStamp() const;
  /// The last change in this transform's subtree (itself included): poses, children,
  /// sibling order, components enabled, disabled or destroyed, objects activated.
  [[nodiscard]] uint64_t SubtreeChangeStamp() const { return subtreeStamp_; }
  /// Notes a change of what hangs below this transform (the engine calls it for
  /// components enabled, disabled or destroyed and for children added or removed).
  void MarkSubtreeChanged();

 private:
  friend class GameObject;
  // Every write counts as a change, also of the same value: a comparison first costs a
  // mispredicted branch per move where only some coordinates move.
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkPoseChanged();
  }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    MarkPoseChanged();
  }
  void MarkPoseChanged() {
    poseStamp_ = changeEpoch_;
    if (subtreeStamp_ != changeEpoch_) MarkSubtreeChanged();
  }
  void MoveInSiblings(bool toFront);
  // Stamps only order changes against snapshots, so one counter serves every engine; it
  // grows by one per snapshot, never per change.
  inline static uint64_t changeEpoch_ = 1;
  // The stamps first: a move writes them beside the position, in one cache line.
  uint64_t poseStamp_;     // last change of the local pose or the parent
  uint64_t subtreeStamp_;  // last change here or below
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
