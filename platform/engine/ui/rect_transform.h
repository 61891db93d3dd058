// RectTransform: the 2D layout of a UI element, a component beside the object's Transform.
// The element's rectangle is placed in its parent's rectangle by anchors (fractions of the
// parent, min and max corner), an anchored position (pivot offset from the anchor
// reference point) and a size delta (size beyond the anchors' span). Layout writes the x
// and y of the Transform's local position, so world corners come through the Transform
// (rotation and scale included); do not move a UI element through its Transform's x/y.
// Local coordinates: origin at the pivot, y up, units of the canvas (pixels at scale 1).
#pragma once
#include <array>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

class RectTransform final : public Component {
 public:
  ENGINE_COMPONENT(RectTransform)

  enum class Axis { Horizontal, Vertical };

  /// Lower-left anchor as a fraction of the parent rect (usually (0.5, 0.5)).
  Vector2 anchorMin{0.5f, 0.5f};
  /// Upper-right anchor as a fraction of the parent rect (usually (0.5, 0.5)).
  Vector2 anchorMax{0.5f, 0.5f};
  /// Point of the rect that the position names, as a fraction of its size (usually centre).
  Vector2 pivot{0.5f, 0.5f};
  /// Pivot offset from the anchor reference point, in parent units (usually zero).
  Vector2 anchoredPosition{};
  /// Size beyond the span of the anchors (usually (100, 100); the full size for point anchors).
  Vector2 sizeDelta{100, 100};

  /// The element's rect in its own local space (relative to the pivot).
  [[nodiscard]] Rect rect() const;
  /// Width and height of rect().
  [[nodiscard]] Vector2 size() const;
  /// Lower-left corner relative to the lower-left anchor.
  [[nodiscard]] Vector2 offsetMin() const { return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
  /// Upper-right corner relative to the upper-right anchor.
  [[nodiscard]] Vector2 offsetMax() const {
    return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
  }
  /// Moves the lower-left corner, keeping the upper-right one.
  void set_offsetMin(Vector2 value);
  /// Moves the upper-right corner, keeping the lower-left one.
  void set_offsetMax(Vector2 value);
  /// Gives the rect `size` along `axis` with the current anchors (adjusts sizeDelta).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  /// The RectTransform of the parent object, or null at the root of a UI tree.
  [[nodiscard]] RectTransform* parentRectTransform() const;
  /// Local position (in the parent's local space) of the pivot as the layout places it.
  [[nodiscard]] Vector2 LayoutPosition() const;
  /// Writes the layout into this object's Transform and those of its RectTransform ancestors.
  void ApplyLayout() const;

  /// Corners in local space: bottom-left, top-left, top-right, bottom-right.
  [[nodiscard]] std::array<Vector3, 4> GetLocalCorners() const;
  /// Corners in world space (the layout of the chain is applied first), same order.
  [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;

  /// The object's RectTransform, added when it has none (null object gives null).
  static RectTransform* Ensure(GameObject* object);

  void VisitFields(FieldVisitor& v) override;

 private:
  // Rect of the parent in the parent's local space; the root of a tree has none.
  [[nodiscard]] bool ParentLocalRect(Rect& out) const;
};

}  // namespace engine
