// GraphicRaycaster: finds the graphics of its Canvas under a screen point. Overlay (and
// screen-space-camera) canvases are hit straight in screen pixels; world-space canvases
// through the event camera's ray against each graphic's plane. Results are topmost first
// by draw order (depth-first hierarchy order, later siblings on top). Only the raycaster
// of a root canvas casts; nested canvases are part of their root's pass.
//
// A raycast is made only when its answer may differ from the last one: the pointer's ray
// moved (a pointer, or an event camera that moved, as a gaze does every frame), or the UI
// changed: anything in the canvas's hierarchy moved, appeared, went or was enabled or
// disabled (Transform change stamps), or a field a raycast reads changed (rect layout,
// raycast targets, canvas groups, canvases' sorting, the screen size and scale). Otherwise
// the last hits are given again. A Graphic whose Raycast override reads other state of its
// own must mark its Transform changed when that state changes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/ui/base_raycaster.h"
#include "platform/engine/ui/ui_camera.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;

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

  /// Raycasts made so far (the rest of the calls gave the kept hits again).
  [[nodiscard]] uint64_t RaycastsMade() const { return raycastsMade_; }

 private:
  // What the last raycast read, beside the hierarchy's change stamp.
  void Fingerprint(const Canvas& c, const UIRay& ray, std::vector<float>& out) const;
  bool warnedNoCamera_ = false;
  bool kept_ = false;
  uint64_t keptAt_ = 0;  // Transform change snapshot taken after the last raycast
  uint64_t raycastsMade_ = 0;
  std::vector<float> keptInputs_, inputs_;
  std::vector<RaycastResult> keptHits_;
  // Read by the last raycast: every RectTransform, Graphic, CanvasGroup and nested Canvas
  // of the canvas's active hierarchy, and the CanvasGroups above it.
  std::vector<RectTransform*> rects_;
  std::vector<Graphic*> graphics_;
  std::vector<CanvasGroup*> groups_;
  std::vector<Canvas*> canvases_;
};

}  // namespace engine
