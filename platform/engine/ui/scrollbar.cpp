/*
 * Converts between a value of 0..1 and the anchors of a handle inside its track. Presses, drags
 * and navigation moves compute a new value and pass it through Set, which clamps and snaps it,
 * moves the handle and raises the event. The handle's anchors are thus derived from value, size
 * and direction, and the pointer methods read them back to find where the handle is. OnBeginDrag
 * records the grab offset that OnDrag subtracts afterwards.
 */
#include "platform/engine/ui/scrollbar.h"

#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace engine {
namespace {
// Returns a reference, so the same helper reads and writes the component on the bar's axis.
float& Along(Vector2& v, bool horizontal) { return horizontal ? v.x : v.y; }
}  // namespace

float Scrollbar::Snap(float v) const {
  v = Mathf::Clamp01(v);
  if (numberOfSteps_ > 1) {
    float steps = static_cast<float>(numberOfSteps_ - 1);
    // With 5 steps there are 4 intervals: 0.3 * 4 = 1.2 rounds to 1, giving 0.25.
    v = std::round(v * steps) / steps;
  }
  return v;
}

float Scrollbar::StepSize() const { return numberOfSteps_ > 1 ? 1.0f / static_cast<float>(numberOfSteps_ - 1) : 0.1f; }

void Scrollbar::Set(float value, bool sendCallback) {
  float v = Snap(value);
  // The comparison uses the snapped value, so dragging within one step raises no event.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(value_);
}

void Scrollbar::set_size(float value) {
  size_ = Mathf::Clamp01(value);
  UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int value) {
  numberOfSteps_ = value < 0 ? 0 : value;
  Set(value_, true);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  if (!handleRect) return;
  bool h = Horizontal();
  // The handle can travel only the part of the track it does not cover. Value 0.25 with size 0.2
  // starts at 0.2 and ends at 0.4; reversed, it starts at 1 - 0.2 - 0.2 = 0.6.
  float start = value_ * (1 - size_);
  if (Reversed()) start = 1 - size_ - start;
  Vector2 aMin{0, 0}, aMax{1, 1};
  Along(aMin, h) = start;
  Along(aMax, h) = start + size_;
  handleRect->anchorMin = aMin;
  handleRect->anchorMax = aMax;
}

RectTransform* Scrollbar::Track() const {
  RectTransform* track = handleRect ? handleRect->parentRectTransform() : nullptr;
  return track ? track : GetComponent<RectTransform>();
}

bool Scrollbar::PointerInTrack(const PointerEventData& eventData, Vector2& local) const {
  RectTransform* track = Track();
  if (!track) return false;
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  UICamera* camera = canvas ? canvas->EventCamera() : nullptr;
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position, camera, local);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  // The base call handles selection and the pressed look, so it runs even when no paging follows.
  Selectable::OnPointerDown(eventData);
  Vector2 local;
  if (!handleRect || !PointerInTrack(eventData, local)) return;
  // A press on the track beside the handle pages toward the pointer.
  Rect track = Track()->rect();
  bool h = Horizontal();
  float length = h ? track.width : track.height;
  // Local coordinates start at the track's pivot, so its lower edge is subtracted to get a
  // fraction from 0 to 1. An empty track divides by 1 instead of zero.
  float pos = (h ? local.x - track.x : local.y - track.y) / (length > 0 ? length : 1);
  float start = Along(handleRect->anchorMin, h), end = Along(handleRect->anchorMax, h);
  // A press on the handle itself changes nothing and leaves the movement to a drag.
  if (pos >= start && pos <= end) return;
  float page = numberOfSteps_ > 1 ? StepSize() : size_;
  bool towardHigherAnchor = pos > end;
  // In a reversed bar higher anchors mean lower values, so the sign flips. Unreversed, with value
  // 0.5 and size 0.2, a press at 0.9 pages to 0.7.
  bool increase = Reversed() ? !towardHigherAnchor : towardHigherAnchor;
  set_value(value_ + (increase ? page : -page));
}

// Without the threshold the handle follows the pointer from its first movement.
void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
  // Reset before the early return, so an offset from an earlier drag cannot shift this one.
  grabOffset_ = 0;
  Vector2 local;
  if (eventData.button != InputButton::Left || !handleRect || !PointerInTrack(eventData, local)) return;
  Rect track = Track()->rect();
  bool h = Horizontal();
  float length = h ? track.width : track.height;
  float pointer = (h ? local.x - track.x : local.y - track.y) / (length > 0 ? length : 1);
  float centre = (Along(handleRect->anchorMin, h) + Along(handleRect->anchorMax, h)) / 2;
  // Grabbing the handle keeps the grab point under the pointer; a grab beside it centres it.
  if (std::fabs(pointer - centre) <= size_ / 2) grabOffset_ = pointer - centre;
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  Vector2 local;
  if (!PointerInTrack(eventData, local)) return;
  Rect track = Track()->rect();
  bool h = Horizontal();
  float length = h ? track.width : track.height;
  if (length <= 0) return;
  float pointer = (h ? local.x - track.x : local.y - track.y) / length - grabOffset_;
  float travel = 1 - size_;
  float start = pointer - size_ / 2;
  // Undoes the mapping in UpdateVisuals: a centre at 0.5 with size 0.2 starts at 0.4, and 0.4 /
  // 0.8 gives 0.5. A handle filling the track has no travel and yields 0. Results outside 0..1 are
  // clamped by Set.
  float v = travel > 0 ? start / travel : 0;
  set_value(Reversed() ? 1 - v : v);
}

void Scrollbar::OnMove(AxisEventData& eventData) {
  if (eventData.moveDir == MoveDirection::None) return;
  const float delta = StepAlong(eventData.moveDir, Horizontal());
  // A move across the bar's axis gives 0 and goes to the base class, which navigates to another
  // control.
  if (delta == 0 || !isActiveAndEnabled() || !IsInteractable()) {
    Selectable::OnMove(eventData);
    return;
  }
  set_value(value_ + (Reversed() ? -delta : delta) * StepSize());
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  // VisitFields hands value_ to the visitor directly, bypassing Set, so it is brought into range
  // here without raising the event.
  value_ = Snap(value_);
  UpdateVisuals();
}

void Scrollbar::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.Field("handleRect", handleRect);
  // The names stand in the order of the Direction enumerators, so a change to one needs the same
  // change to the other.
  v.Field("direction", direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
  v.Field("value", value_);
  v.Field("size", size_);
  v.Field("numberOfSteps", numberOfSteps_);
  v.Field("onValueChanged", onValueChanged.persistent);
}

}  // namespace engine
