// Graphic: a visible UI element — the base of Text, Image and RawImage. It has a colour,
// may be hit by the pointer (raycastTarget), belongs to the nearest Canvas above it and
// carries the tint a Selectable's colour transition puts on it. The renderer draws it
// with FinalColor(); here it is model and hit test only.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  [[nodiscard]] const char* TypeName() const override { return "Graphic"; }

  /// Base colour (usually white).
  Color color = Color::white();
  /// Whether the pointer can hit this graphic (usually true).
  bool raycastTarget = true;
  /// Colour a Selectable's transition multiplies in (usually white: no tint).
  Color tintColor = Color::white();

  /// The nearest enabled Canvas on this object or above, or null.
  [[nodiscard]] Canvas* canvas() const;
  /// The element's RectTransform (added on Awake).
  [[nodiscard]] RectTransform* rectTransform() const;
  /// color × tintColor × the alpha of the CanvasGroups above.
  [[nodiscard]] Color FinalColor() const;
  /// Position in its canvas's draw order, set by the raycaster (later siblings draw on top); -1 before.
  [[nodiscard]] int depth() const { return depth_; }
  void set_depth(int value) { depth_ = value; }

  /// True when a point in this element's local space counts as a hit (inside its rect).
  [[nodiscard]] virtual bool Raycast(Vector2 localPoint) const;

  void Awake() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  int depth_ = -1;
};

}  // namespace engine
