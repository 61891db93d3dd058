#include "platform/engine/ui/selectable.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/core/enabled_list.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

void ColorBlock::VisitFields(FieldVisitor& v) {
  v.Field("normalColor", normalColor);
  v.Field("highlightedColor", highlightedColor);
  v.Field("pressedColor", pressedColor);
  v.Field("selectedColor", selectedColor);
  v.Field("disabledColor", disabledColor);
  v.Field("colorMultiplier", colorMultiplier);
  v.Field("fadeDuration", fadeDuration);
}

const std::vector<Selectable*>& Selectable::allSelectables() { return EnabledList<Selectable>::Items(); }

void Selectable::Awake() {
  RectTransform::Ensure(gameObject());
  // A graphic that was assigned beforehand is kept; the lookup only fills a gap.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  EnabledList<Selectable>::Add(this);
  // The tint is set at once, so a control that appears does not fade in from its previous tint.
  DoStateTransition(true);
}

void Selectable::OnDisable() {
  EnabledList<Selectable>::Remove(this);
  // Hover and press are forgotten, so a control disabled while held does not come back looking
  // pressed.
  pointerInside_ = pointerDown_ = false;
  if (targetGraphic) targetGraphic->tintColor = Color::white();
  fading_ = false;
}

void Selectable::set_interactable(bool value) {
  if (interactable_ == value) return;
  // Assigned before the selection is dropped, so transitions caused by the deselection already see
  // the control as disabled.
  interactable_ = value;
  if (!value)
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  DoStateTransition(false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

bool Selectable::AnotherIsSelected() const {
  EventSystem* es = EventSystem::current();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  return selected && selected != gameObject();
}

SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  // One control lights at a time: the keyboard's choice wins over a pointer resting elsewhere.
  if (pointerInside_ && !AnotherIsSelected()) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::TargetTint() const {
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  return c * colors.colorMultiplier;
}

void Selectable::DoStateTransition(bool instant) {
  if (!targetGraphic || transition != Transition::ColorTint) return;
  Color target = TargetTint();
  if (instant || colors.fadeDuration <= 0) {
    targetGraphic->tintColor = target;
    fading_ = false;
    return;
  }
  // A fade already heading for this colour goes on. Restarting it would reset the elapsed time and
  // delay its end with every repeated event.
  if (target == tintTo_ && fading_) return;
  // Starting from the tint shown now lets a fade be interrupted halfway without a jump in colour.
  tintFrom_ = targetGraphic->tintColor;
  tintTo_ = target;
  tintElapsed_ = 0;
  fading_ = true;
}

void Selectable::Update() {
  // A CanvasGroup above may lock or unlock the control at any time.
  if (transition == Transition::ColorTint && targetGraphic && !fading_ && targetGraphic->tintColor != TargetTint())
    DoStateTransition(false);
  if (!fading_ || !targetGraphic) return;
  // Unscaled time keeps fades running while the game's time scale is zero. With a duration of 0.1,
  // an elapsed 0.05 gives the midpoint.
  tintElapsed_ += Time::unscaledDeltaTime();
  float t = colors.fadeDuration > 0 ? tintElapsed_ / colors.fadeDuration : 1.0f;
  targetGraphic->tintColor = Color::Lerp(tintFrom_, tintTo_, t);
  if (t >= 1) fading_ = false;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Does nothing while the event system is in the middle of a selection change, which keeps a
  // handler from starting a nested one through this method.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

Vector3 Selectable::WorldCenter() const {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return transform()->position();
  auto c = rt->GetWorldCorners();
  // Corners 0 and 2 are diagonal opposites, so their mean is the centre whatever the pivot or
  // rotation. The Transform's position would give the pivot instead.
  return (c[0] + c[2]) * 0.5f;
}

Selectable* Selectable::FindSelectable(Vector3 dir) const {
  dir = dir.Normalized();
  Vector3 from = WorldCenter();
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : allSelectables()) {
    // Controls that cannot be used or have navigation off are not found by this search. Explicit
    // links do not pass through here and skip these tests.
    if (s == this || !s->isActiveAndEnabled() || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None)
      continue;
    Vector3 toward = s->WorldCenter() - from;
    float along = Vector3::Dot(dir, toward);
    // Drops controls behind or exactly beside this one. It also drops one at the same centre,
    // whose squared distance of 0 would be the divisor below.
    if (along <= 0) continue;
    // Nearer and straighter wins: cos(angle) / distance.
    float score = along / toward.SqrMagnitude();
    // A control straight ahead at distance 100 scores 100 / 10000 = 0.01, while one at 60 ahead
    // and 80 aside, equally far, scores 0.006. On equal scores the one earlier in the list stays.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

namespace {
bool Allows(Navigation::Mode mode, bool horizontal) {
  if (mode == Navigation::Mode::Automatic) return true;
  // Mode None matches neither axis, so it blocks the search. Explicit is handled by the callers
  // before they ask.
  return horizontal ? mode == Navigation::Mode::Horizontal : mode == Navigation::Mode::Vertical;
}
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft;
  // The direction turns with the control's rotation, so left means the control's own left, not the
  // screen's.
  return Allows(navigation.mode, true) ? FindSelectable(transform()->rotation() * Vector3::left()) : nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight;
  return Allows(navigation.mode, true) ? FindSelectable(transform()->rotation() * Vector3::right()) : nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp;
  return Allows(navigation.mode, false) ? FindSelectable(transform()->rotation() * Vector3::up()) : nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown;
  return Allows(navigation.mode, false) ? FindSelectable(transform()->rotation() * Vector3::down()) : nullptr;
}

void Selectable::Navigate(AxisEventData& eventData, Selectable* target) {
  // Without a usable target the selection stays where it is. An explicit target is checked for
  // being active and enabled, but not for being interactable.
  if (!target || !target->isActiveAndEnabled()) return;
  EventSystem* es = eventData.eventSystem ? eventData.eventSystem : EventSystem::current();
  if (es) es->SetSelectedGameObject(target->gameObject(), eventData);
}

void Selectable::OnMove(AxisEventData& eventData) {
  switch (eventData.moveDir) {
    case MoveDirection::Left: Navigate(eventData, FindSelectableOnLeft()); break;
    case MoveDirection::Right: Navigate(eventData, FindSelectableOnRight()); break;
    case MoveDirection::Up: Navigate(eventData, FindSelectableOnUp()); break;
    case MoveDirection::Down: Navigate(eventData, FindSelectableOnDown()); break;
    case MoveDirection::None: break;
  }
}

void Selectable::OnPointerEnter(PointerEventData& eventData) {
  pointerInside_ = true;
  // A mouse moved onto the control takes the selection with it, so the keyboard goes on from
  // where the mouse is and only one control shows as chosen. A pointer that did not move (a
  // panel shown under a resting cursor, the gaze reticle), a finger, or a drag passing over
  // it (the view dragged across the HUD) leaves the selection.
  const bool held = eventData.eligibleForClick || eventData.dragging || eventData.rawPointerPress.Get();
  const bool mouseMoved = eventData.pointerId < 0 && eventData.delta.SqrMagnitude() > 0 && !held;
  if (mouseMoved && IsInteractable() && navigation.mode != Navigation::Mode::None)
    if (EventSystem* es = eventData.eventSystem ? eventData.eventSystem : EventSystem::current();
        es && !es->alreadySelecting() && es->currentSelectedGameObject() != gameObject())
      es->SetSelectedGameObject(gameObject(), eventData);
  DoStateTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  // The press flag is left alone, so returning with the button still held shows the pressed state
  // again.
  pointerInside_ = false;
  DoStateTransition(false);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  EventSystem* es = eventData.eventSystem ? eventData.eventSystem : EventSystem::current();
  if (IsInteractable() && navigation.mode != Navigation::Mode::None && es) es->SetSelectedGameObject(gameObject(), eventData);
  // Set even for a control that is not interactable. The state stays Disabled meanwhile, but turns
  // to Pressed if the control is unlocked while held with the pointer inside.
  pointerDown_ = true;
  DoStateTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  pointerDown_ = false;
  DoStateTransition(false);
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  DoStateTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  DoStateTransition(false);
}

void Selectable::VisitFields(FieldVisitor& v) {
  v.Field("interactable", interactable_);
  v.Field("transition", transition, {"None", "ColorTint"});
  v.Struct("colors", [this](FieldVisitor& f) { colors.VisitFields(f); });
  v.Struct("navigation", [this](FieldVisitor& f) {
    f.Field("mode", navigation.mode, {"None", "Horizontal", "Vertical", "Automatic", "Explicit"});
    f.Field("selectOnUp", navigation.selectOnUp);
    f.Field("selectOnDown", navigation.selectOnDown);
    f.Field("selectOnLeft", navigation.selectOnLeft);
    f.Field("selectOnRight", navigation.selectOnRight);
  });
  v.Field("targetGraphic", targetGraphic);
}

float Selectable::StepAlong(MoveDirection direction, bool horizontal) {
  switch (direction) {
    // A direction across the axis gives 0, which Scrollbar::OnMove takes as a request to navigate.
    // Right and up count as +1, and a caller with a reversed axis has to flip the sign itself.
    case MoveDirection::Left: return horizontal ? -1.0f : 0.0f;
    case MoveDirection::Right: return horizontal ? 1.0f : 0.0f;
    case MoveDirection::Up: return horizontal ? 0.0f : 1.0f;
    case MoveDirection::Down: return horizontal ? 0.0f : -1.0f;
    case MoveDirection::None: break;
  }
  return 0.0f;
}

}  // namespace engine
