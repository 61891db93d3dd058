/*
 * Turns presses, drags, navigation moves and direct sets into one clamped value_, and shows it by
 * moving the anchors of the fill and handle rects. Changes made through the setters or input end
 * in Set, which stores the value, updates the anchors and then raises the callback. Range and
 * rounding setters redraw once more after Set, since an unchanged value can still sit at another
 * fraction of the range. OnEnable clamps and redraws without a callback.
 */
#include "platform/engine/ui/slider.h"

#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace engine {
namespace {
float& Along(Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }
}  // namespace

float Slider::ClampValue(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float value, bool sendCallback) {
  float v = ClampValue(value);
  // Compared after clamping, so asking for 15 on a 0..10 slider already at 10 raises nothing.
  if (v == value_) return;
  value_ = v;
  // The anchors move before the callback, so listeners find the rects already matching the new
  // value.
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(value_);
}

void Slider::set_minValue(float value) {
  minValue_ = value;
  Set(value_, true);
  // Set returns early when the value survives the new range, yet its fraction changes: 5 in 0..10
  // sits at 0.5, but at 0.75 once minValue is -10.
  UpdateVisuals();
}

void Slider::set_maxValue(float value) {
  maxValue_ = value;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::set_wholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

// Ends in set_value, so rounding and the callback apply: 0.47 of a whole-number 0..10 slider
// stores 5.
void Slider::set_normalizedValue(float value) { set_value(Mathf::Lerp(minValue_, maxValue_, value)); }

void Slider::UpdateVisuals() {
  bool h = Horizontal();
  float n = normalizedValue();
  if (fillRect) {
    Vector2 aMin{0, 0}, aMax{1, 1};
    // Only the slider's own axis is narrowed; the other keeps 0..1. At n = 0.25 a reversed fill
    // spans 0.75..1, a plain one 0..0.25.
    if (Reversed()) Along(aMin, h) = 1 - n;
    else Along(aMax, h) = n;
    fillRect->anchorMin = aMin;
    fillRect->anchorMax = aMax;
  }
  if (handleRect) {
    Vector2 aMin{0, 0}, aMax{1, 1};
    Along(aMin, h) = Along(aMax, h) = Reversed() ? 1 - n : n;
    handleRect->anchorMin = aMin;
    handleRect->anchorMax = aMax;
  }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
  return isActiveAndEnabled() && IsInteractable() && eventData.button == InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  // The drag area is the handle's parent (the track), else the fill's parent, else the slider.
  RectTransform* area = handleRect ? handleRect->parentRectTransform() : nullptr;
  if (!area && fillRect) area = fillRect->parentRectTransform();
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  UICamera* camera = canvas ? canvas->EventCamera() : nullptr;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, camera, local)) return;
  Rect r = area->rect();
  bool h = Horizontal();
  float length = h ? r.width : r.height;
  if (length <= 0) return;
  // Measured from the rect's low edge, so the pivot does not matter: on a 200 wide track with r.x
  // = -100, local.x = -50 gives 0.25, stored as 0.75 when reversed.
  float n = Mathf::Clamp01(((h ? local.x - r.x : local.y - r.y)) / length);
  set_normalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  // Checked again on every drag event, so a slider disabled in mid-drag stops following the
  // pointer.
  if (MayDrag(eventData)) UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& eventData) {
  if (eventData.moveDir == MoveDirection::None) return;
  const float delta = StepAlong(eventData.moveDir, Horizontal());
  // Moves along the slider change its value; the cross axis navigates as usual.
  if (delta == 0 || !isActiveAndEnabled() || !IsInteractable()) {
    Selectable::OnMove(eventData);
    return;
  }
  // On a 0..1 slider without whole numbers a delta of +1 adds 0.1, or takes 0.1 away when
  // reversed. Set clamps at the ends.
  set_value(value_ + (Reversed() ? -delta : delta) * StepSize());
}

// Moves along the slider's own axis change its value; only the cross axis navigates.
Selectable* Slider::FindSelectableOnLeft() const {
  // Only Automatic mode is blocked; in the other modes the base class decides, so an explicitly
  // wired neighbour can still be returned.
  return Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnLeft();
}
Selectable* Slider::FindSelectableOnRight() const {
  return Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnRight();
}
Selectable* Slider::FindSelectableOnUp() const {
  return !Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnUp();
}
Selectable* Slider::FindSelectableOnDown() const {
  return !Horizontal() && navigation.mode == Navigation::Mode::Automatic ? nullptr : Selectable::FindSelectableOnDown();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Written directly rather than through Set, so enabling a slider does not raise onValueChanged.
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
  v.Field("direction", direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
  v.Field("minValue", minValue_);
  v.Field("maxValue", maxValue_);
  v.Field("wholeNumbers", wholeNumbers_);
  v.Field("value", value_);
  v.Field("onValueChanged", onValueChanged.persistent);
}

}  // namespace engine
