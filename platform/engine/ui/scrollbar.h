// Scrollbar: a handle of relative size `size` that travels along a track; `value` 0..1
// is the handle's position. With numberOfSteps > 1 the value snaps to that many evenly
// spaced positions. Dragging the handle moves it with the pointer; pressing the track
// beside the handle moves it one page toward the pointer.
#pragma once
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
 public:
  ENGINE_COMPONENT(Scrollbar)

  enum class Direction { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

  /// The handle (its parent is the track); may be null.
  RectTransform* handleRect = nullptr;
  /// Which way the value grows (usually LeftToRight).
  Direction direction = Direction::LeftToRight;
  /// Raised with the new value on every change.
  UIEvent<float> onValueChanged;

  /// Handle position 0..1 (usually 0).
  [[nodiscard]] float value() const { return value_; }
  /// Sets the position (clamped, snapped to steps); raises onValueChanged when it changed.
  void set_value(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  /// Handle length as a fraction of the track, 0..1 (usually 0.2).
  [[nodiscard]] float size() const { return size_; }
  void set_size(float value);
  /// Snap positions; 0 or 1 means continuous (usually 0).
  [[nodiscard]] int numberOfSteps() const { return numberOfSteps_; }
  void set_numberOfSteps(int value);
  /// The amount one navigation move or track press changes the value.
  [[nodiscard]] float StepSize() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnMove(AxisEventData& eventData) override;

  void OnEnable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  [[nodiscard]] bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  [[nodiscard]] bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  [[nodiscard]] float Snap(float v) const;
  void Set(float value, bool sendCallback);
  void UpdateVisuals();
  [[nodiscard]] RectTransform* Track() const;
  [[nodiscard]] bool PointerInTrack(const PointerEventData& eventData, Vector2& local) const;

  float value_ = 0, size_ = 0.2f;
  int numberOfSteps_ = 0;
  float grabOffset_ = 0;  // pointer offset from the handle centre along the axis, at drag start
};

}  // namespace engine
