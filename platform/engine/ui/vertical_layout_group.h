// VerticalLayoutGroup: stacks the active direct children of a UI element top to bottom,
// `spacing` apart, and places the stack in the element by the row of `childAlignment`
// (upper, middle or lower); children keep their own height and horizontal placement. A
// child that is hidden takes no room, so a label stays centred in its button while the
// line under it is not shown. Children with a LayoutElement that ignores layout are left
// where they are (a mark along the button's edge, say). Laid out at start and every frame
// after the updates, before drawing.
// LayoutElement: marks a child the layout leaves alone.
// Depends on: RectTransform, the engine's frame.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/ui/text.h"

namespace engine {

class VerticalLayoutGroup final : public Behaviour {
 public:
  ENGINE_COMPONENT(VerticalLayoutGroup)

  /// Gap between two children in canvas units (usually 0).
  float spacing = 0;
  /// Where the stack sits; only the row counts (usually UpperLeft: from the top).
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  /// Places the children now.
  void Arrange();

  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }
  void VisitFields(FieldVisitor& v) override;
};

class LayoutElement final : public Behaviour {
 public:
  ENGINE_COMPONENT(LayoutElement)

  /// Left out of its parent's layout (usually false).
  bool ignoreLayout = false;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
