/*
 * Computes a UI rectangle from its anchors, pivot, anchored position and size delta, and writes
 * the resulting position into the Transform. Sizes are worked out on demand by asking the parent's
 * rect, which asks its own parent, up to a root or a canvas that supplies the screen size. No
 * result is cached here, but the Transform keeps its old position after a field changes until
 * ApplyLayout runs, which GetWorldCorners does first.
 */
#include "platform/engine/ui/rect_transform.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/canvas.h"

namespace engine {

RectTransform* RectTransform::Ensure(GameObject* object) {
  if (!object) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  return object->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRectTransform() const {
  GameObject* go = gameObject();
  GameObject* parent = go ? go->parent() : nullptr;
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::ParentLocalRect(Rect& out) const {
  RectTransform* parent = parentRectTransform();
  if (!parent) return false;
  out = parent->rect();
  return true;
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  // The pivot is the local origin, so a size of 100 by 50 with a centred pivot gives x -50, y -25.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::size() const {
  // A screen-space canvas at the root takes the screen's size in canvas units.
  if (GameObject* go = gameObject()) {
    // For such a canvas the anchors and sizeDelta have no influence on the size.
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->DrivesRootRect()) return canvas->ScreenSpaceSize();
  }
  Rect parent;
  if (!ParentLocalRect(parent)) return sizeDelta;
  // Anchors 0 and 1 in a parent 400 wide with sizeDelta.x -20 give 380. Equal anchors span
  // nothing, which leaves sizeDelta as the full size.
  return {(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
          (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
}

Vector2 RectTransform::LayoutPosition() const {
  Rect parent;
  if (!ParentLocalRect(parent)) return anchoredPosition;
  Vector2 aMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  Vector2 aMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  // The pivot also picks the point between the two anchors. With a parent from -200 to 200 and
  // anchors 0.25 and 0.75, the span is -100 to 100, so pivot 0.5 refers to 0 and pivot 0 to -100.
  Vector2 reference{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
  return reference + anchoredPosition;
}

void RectTransform::ApplyLayout() const {
  // Ancestors are laid out first, so the whole chain is current when this returns.
  if (RectTransform* parent = parentRectTransform()) parent->ApplyLayout();
  GameObject* go = gameObject();
  if (!go) return;
  if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->DrivesRootRect()) {
    canvas->ApplyScreenSpaceTransform();
    return;
  }
  if (!parentRectTransform()) return;  // a free root (world-space canvas): its Transform is the user's
  Transform* t = transform();
  Vector3 p = t->localPosition();
  Vector2 q = LayoutPosition();
  // Writes only on a real change, and keeps z, which the layout does not control.
  if (p.x != q.x || p.y != q.y) t->set_localPosition({q.x, q.y, p.z});
}

void RectTransform::set_offsetMin(Vector2 value) {
  Vector2 delta = value - offsetMin();
  // The position moves by the share of the change that keeps the opposite corner still. With size
  // 100, pivot 0.5 and position 0, raising the minimum from -50 to -30 gives size 80 and position
  // 10, and the maximum stays at 10 + 40 = 50.
  sizeDelta -= delta;
  anchoredPosition += Vector2{delta.x * (1 - pivot.x), delta.y * (1 - pivot.y)};
}

void RectTransform::set_offsetMax(Vector2 value) {
  Vector2 delta = value - offsetMax();
  sizeDelta += delta;
  anchoredPosition += Vector2{delta.x * pivot.x, delta.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float newSize) {
  Rect parent;
  bool hasParent = ParentLocalRect(parent);
  // Inverts the formula in size(): for 380 units between anchors 0 and 1 of a 400 wide parent,
  // sizeDelta.x becomes -20.
  if (axis == Axis::Horizontal)
    sizeDelta.x = newSize - (hasParent ? (anchorMax.x - anchorMin.x) * parent.width : 0);
  else
    sizeDelta.y = newSize - (hasParent ? (anchorMax.y - anchorMin.y) * parent.height : 0);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  ApplyLayout();
  std::array<Vector3, 4> corners = GetLocalCorners();
  Matrix4x4 m = transform()->localToWorldMatrix();
  for (Vector3& c : corners) c = m.MultiplyPoint(c);
  return corners;
}

void RectTransform::VisitFields(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
}

}  // namespace engine
