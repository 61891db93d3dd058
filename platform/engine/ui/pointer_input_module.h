// PointerInputModule: the pointer half of an input module — one record per pointer (the
// mouse, each finger), raycast into it each frame, and the press / release / move / drag
// steps that turn a pointer's frame into enter, exit, down, up, click and drag events.
// Modules that bring their own pointer (gaze, a hand controller) reuse these steps.
#pragma once
#include <map>

#include "platform/engine/input/touch.h"
#include "platform/engine/ui/base_input_module.h"

namespace engine {

class PointerInputModule : public BaseInputModule {
 public:
  [[nodiscard]] const char* TypeName() const override { return "PointerInputModule"; }

  /// Pointer id of the left mouse button.
  static constexpr int MOUSE_LEFT_ID = -1;
  /// Two presses on the same object within this many unscaled seconds count as a double click.
  static constexpr float MULTI_CLICK_SECONDS = 0.3f;

  [[nodiscard]] bool IsPointerOverGameObject(int pointerId) const override;
  /// The record of a pointer, or null.
  [[nodiscard]] const PointerEventData* GetLastPointerEventData(int pointerId) const;

 protected:
  /// The record of `id`; `created` tells whether it was made just now.
  PointerEventData& GetPointerData(int id, bool& created);
  void RemovePointerData(int id);
  /// Raycasts the record's position into pointerCurrentRaycast.
  virtual void RaycastPointer(PointerEventData& data);
  /// The mouse record for this frame (position, delta, scroll, raycast); left button only.
  virtual PointerEventData& GetMousePointerEventData(bool& pressed, bool& released);
  /// The record of a finger for this frame; pressed/released from its phase.
  virtual PointerEventData& GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);

  /// A press went down at the record's position over `currentOverGo`.
  virtual void ProcessPointerPress(PointerEventData& data, GameObject* currentOverGo);
  /// The press was released over `currentOverGo` (up, click or drop, end of drag).
  virtual void ProcessPointerRelease(PointerEventData& data, GameObject* currentOverGo);
  /// Enter and exit for the object under the pointer.
  virtual void ProcessMove(PointerEventData& data);
  /// Begin-drag past the threshold, then drag events while moving.
  virtual void ProcessDrag(PointerEventData& data);
  /// Clears the selection when the press lands outside the selected object.
  virtual void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
  /// Exit events for every hovered object and a release of any press (module deactivation).
  void ClearPointers();

  [[nodiscard]] static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);

  std::map<int, PointerEventData> pointerData;
};

}  // namespace engine
