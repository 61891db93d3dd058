#include "platform/engine/core/transform.h"

#include "platform/engine/core/game_object.h"

namespace engine {
Transform::Transform() : poseStamp_(changeEpoch_), subtreeStamp_(changeEpoch_) {}

uint64_t Transform::TakeChangeSnapshot() { return changeEpoch_++; }

uint64_t Transform::HierarchyChangeStamp() const {
  uint64_t stamp = poseStamp_;
  for (const Transform* t = parent(); t; t = t->parent()) stamp = t->poseStamp_ > stamp ? t->poseStamp_ : stamp;
  return stamp;
}

void Transform::MarkSubtreeChanged() {
  // An ancestor already stamped since the last snapshot has its own ancestors stamped too.
  const uint64_t e = changeEpoch_;
  for (Transform* t = this; t && t->subtreeStamp_ != e; t = t->parent()) t->subtreeStamp_ = e;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject_ ? gameObject_->parent() : nullptr;
  return p ? p->transform() : nullptr;
}

// Each ancestor scales, then rotates, then moves the point, from the nearest parent outwards. A
// local (1, 0, 0) under an unrotated parent of scale 2 at (10, 0, 0) becomes (12, 0, 0).
Vector3 Transform::position() const {
  Vector3 p = localPosition_;
  for (const Transform* t = parent(); t; t = t->parent())
    p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
  return p;
}

void Transform::set_position(Vector3 p) {
  Transform* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (const Transform* t = parent(); t; t = t->parent()) q = t->localRotation_ * q;
  return q;
}

void Transform::set_rotation(Quaternion q) {
  Transform* par = parent();
  SetLocalRotation((par ? par->rotation().Inverse() * q : q).Normalized());
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent(); t; t = t->parent()) s = Vector3::Scale(s, t->localScale_);
  return s;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  for (const Transform* t = parent(); t; t = t->parent())
    m = Matrix4x4::TRS(t->localPosition_, t->localRotation_, t->localScale_) * m;
  return m;
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
  set_position(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  if (worldSpace)
    set_rotation(r * rotation());
  else
    SetLocalRotation((localRotation_ * r).Normalized());
}

// Swings the position around the point and turns the object by the same rotation, so it keeps its
// facing relative to the point.
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion r = Quaternion::AngleAxis(degrees, axis);
  set_position(point + r * (position() - point));
  set_rotation(r * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  // A target closer than about a millionth of a unit gives no usable direction, so the rotation
  // stays as it is.
  if (dir.SqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  Vector3 p = position();
  Quaternion r = rotation();
  Vector3 s = lossyScale();
  gameObject_->SetParent(newParent ? newParent->gameObject() : nullptr);
  if (worldPositionStays) {
    set_position(p);
    set_rotation(r);
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    set_localScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
  }
}

size_t Transform::childCount() const { return gameObject_->ChildCount(); }

Transform* Transform::GetChild(size_t index) const {
  GameObject* c = gameObject_->GetChild(index);
  return c ? c->transform() : nullptr;
}

// Goes down one level per path part, taking the first child with that name and never trying a
// later one of the same name. A part without a match ends the search with null; a trailing slash
// asks for a child with an empty name.
Transform* Transform::Find(const std::string& path) const {
  const Transform* at = this;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (size_t i = 0; i < at->childCount(); ++i) {
      Transform* c = at->GetChild(i);
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

// Searches the parent's children in order; a root reports 0 whatever its place in the scene.
int Transform::GetSiblingIndex() const {
  Transform* p = parent();
  if (!p) return 0;
  for (size_t i = 0; i < p->childCount(); ++i)
    if (p->GetChild(i) == this) return static_cast<int>(i);
  return 0;
}

void Transform::MoveInSiblings(bool toFront) {
  GameObject* p = gameObject_->parent();
  if (!p) return;
  auto& list = p->children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == gameObject_) {
      auto owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      list.insert(toFront ? list.begin() : list.end(), std::move(owned));
      p->transform()->MarkSubtreeChanged();  // the draw order of UI siblings follows it
      return;
    }
}

void Transform::VisitFields(FieldVisitor& v) {
  v.Field("localPosition", localPosition_);
  Vector3 euler = localRotation_.EulerAngles();
  Vector3 before = euler;
  v.Field("localEulerAngles", euler);
  if (!(euler == before)) localRotation_ = Quaternion::Euler(euler);
  v.Field("localScale", localScale_);
  MarkPoseChanged();  // a reader of fields (scene files, clones) may have written them
}

}  // namespace engine
