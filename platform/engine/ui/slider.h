// Slider: a value between minValue and maxValue set by dragging along the slider (the
// value follows the pointer from the press on) or by navigation moves along its
// direction. fillRect and handleRect, when set, are laid out to show the value.
#pragma once
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  ENGINE_COMPONENT(Slider)

  enum class Direction { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

  /// Stretched from the start to the value (usually the fill Image's rect); may be null.
  RectTransform* fillRect = nullptr;
  /// Placed at the value (usually the handle Image's rect); its parent is the drag area.
  RectTransform* handleRect = nullptr;
  /// Which way the value grows (usually LeftToRight).
  Direction direction = Direction::LeftToRight;
  /// Raised with the new value on every change.
  UIEvent<float> onValueChanged;

  [[nodiscard]] float minValue() const { return minValue_; }
  [[nodiscard]] float maxValue() const { return maxValue_; }
  /// Sets the range (usually 0..1); the value is clamped into it.
  void set_minValue(float value);
  void set_maxValue(float value);
  /// Whether values are rounded to whole numbers (usually false).
  [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool value);

  /// The value, in minValue..maxValue (usually 0).
  [[nodiscard]] float value() const { return value_; }
  /// Sets the value (clamped, rounded for whole numbers); raises onValueChanged when it changed.
  void set_value(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  /// The value as 0..1 of the range.
  [[nodiscard]] float normalizedValue() const;
  void set_normalizedValue(float value);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnMove(AxisEventData& eventData) override;
  [[nodiscard]] Selectable* FindSelectableOnLeft() const override;
  [[nodiscard]] Selectable* FindSelectableOnRight() const override;
  [[nodiscard]] Selectable* FindSelectableOnUp() const override;
  [[nodiscard]] Selectable* FindSelectableOnDown() const override;

  void OnEnable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  [[nodiscard]] bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  [[nodiscard]] bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  [[nodiscard]] float StepSize() const { return wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f; }
  [[nodiscard]] float ClampValue(float v) const;
  void Set(float value, bool sendCallback);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  [[nodiscard]] bool MayDrag(const PointerEventData& eventData) const;

  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace engine
