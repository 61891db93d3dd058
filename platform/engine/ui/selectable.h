// Selectable: the base of every control the user can point at, press and select by
// navigation (Button, Toggle, Slider, Scrollbar). It keeps the control's state (normal,
// highlighted, pressed, selected, disabled), tints its target graphic for that state
// (fading over colors.fadeDuration of unscaled time) and finds its neighbours for
// keyboard/controller navigation: automatically by direction, or as wired explicitly.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/ui/event_handlers.h"

namespace engine {

class Graphic;
class RectTransform;
class Selectable;

/// Tint per state. Defaults are the usual light greys.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color selectedColor{0.961f, 0.961f, 0.961f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  /// Factor on every state colour (usually 1).
  float colorMultiplier = 1;
  /// Unscaled seconds a tint change takes (usually 0.1).
  float fadeDuration = 0.1f;
  void VisitFields(FieldVisitor& v);
};

/// How navigation leaves a control.
struct Navigation {
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  /// Usually Automatic.
  Mode mode = Mode::Automatic;
  /// Targets in Explicit mode (null: no move that way).
  Selectable* selectOnUp = nullptr;
  Selectable* selectOnDown = nullptr;
  Selectable* selectOnLeft = nullptr;
  Selectable* selectOnRight = nullptr;
};

enum class SelectionState { Normal = 0, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
 public:
  [[nodiscard]] const char* TypeName() const override { return "Selectable"; }

  enum class Transition { None = 0, ColorTint = 1 };

  /// How the state shows (usually ColorTint).
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Navigation navigation;
  /// Graphic the tint goes on (usually the Image on the same object, found on Awake).
  Graphic* targetGraphic = nullptr;

  /// Whether the control accepts input (usually true).
  [[nodiscard]] bool interactable() const { return interactable_; }
  void set_interactable(bool value);
  /// Interactable and not locked by a CanvasGroup above.
  [[nodiscard]] bool IsInteractable() const;
  /// The state as it shows now. Hover shows (Highlighted) only while no other control is
  /// selected, so keyboard selection and mouse hover never light two controls at once; a
  /// mouse moved onto a control selects it.
  [[nodiscard]] SelectionState currentSelectionState() const;
  /// The tint the state asks for (state colour × multiplier).
  [[nodiscard]] Color TargetTint() const;
  /// Makes this the event system's selected object.
  void Select();

  /// Neighbours for navigation (null when there is none or the mode forbids the direction).
  [[nodiscard]] virtual Selectable* FindSelectableOnLeft() const;
  [[nodiscard]] virtual Selectable* FindSelectableOnRight() const;
  [[nodiscard]] virtual Selectable* FindSelectableOnUp() const;
  [[nodiscard]] virtual Selectable* FindSelectableOnDown() const;
  /// The best interactable selectable in world direction `dir` from this one's centre.
  [[nodiscard]] Selectable* FindSelectable(Vector3 dir) const;
  /// Centre of the control's rect in world space.
  [[nodiscard]] Vector3 WorldCenter() const;

  /// The current engine's enabled selectables, in the order they were enabled.
  [[nodiscard]] static const std::vector<Selectable*>& allSelectables();

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnMove(AxisEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 protected:
  /// +1 or -1 when `direction` runs along a control laid out horizontally (or vertically), else 0.
  [[nodiscard]] static float StepAlong(MoveDirection direction, bool horizontal);
  /// Applies the state's tint (instantly, or starting a fade).
  void DoStateTransition(bool instant);
  /// Selects `target` (when it is live) through the event system.
  void Navigate(AxisEventData& eventData, Selectable* target);
  /// True while the left button is held on this control.
  [[nodiscard]] bool isPointerDown() const { return pointerDown_; }
  [[nodiscard]] bool isPointerInside() const { return pointerInside_; }
  [[nodiscard]] bool hasSelection() const { return hasSelection_; }
  /// True when the event system's selection is another object than this one.
  [[nodiscard]] bool AnotherIsSelected() const;

 private:
  bool interactable_ = true;
  bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
  Color tintFrom_{1, 1, 1, 1}, tintTo_{1, 1, 1, 1};
  float tintElapsed_ = 0;
  bool fading_ = false;
};

}  // namespace engine
