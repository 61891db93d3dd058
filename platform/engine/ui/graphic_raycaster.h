// GraphicRaycaster: finds the graphics of its Canvas under a screen point. Overlay (and
// screen-space-camera) canvases are hit straight in screen pixels; world-space canvases
// through the event camera's ray against each graphic's plane. Results are topmost first
// by draw order (depth-first hierarchy order, later siblings on top). Only the raycaster
// of a root canvas casts; nested canvases are part of their root's pass.
#pragma once
#include <vector>

#include "platform/engine/ui/base_raycaster.h"

namespace engine {

class Canvas;

class GraphicRaycaster final : public BaseRaycaster {
 public:
  ENGINE_COMPONENT(GraphicRaycaster)

  /// Skip graphics seen from behind (usually true).
  bool ignoreReversedGraphics = true;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  [[nodiscard]] UICamera* eventCamera() const override;
  /// The Canvas on this object, or null.
  [[nodiscard]] Canvas* canvas() const;

  void VisitFields(FieldVisitor& v) override;

 private:
  bool warnedNoCamera_ = false;
};

}  // namespace engine
