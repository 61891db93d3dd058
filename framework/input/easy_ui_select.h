// EasyUiSelect: keyboard and controller focus for a menu. It selects a first element so a
// controller or TV remote can navigate, can wait until the player really touches a
// controller before showing any selection (touch players see no stray focus frame),
// restores a lost selection, and recolours the highlight of every selectable depending on
// how the player plays (touch, controller or mouse, VR gaze). In VR it leaves the selection
// to gaze: it neither selects nor recolours on its per-frame step.
#pragma once
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
}

namespace Veyra {

/// When the first selection is made.
enum class EasyUiSelectMode { Immediate = 0, WairForControllerInput = 1, WairForControllerInputOnce = 2 };

class EasyUiSelect : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(EasyUiSelect)

  /// Element selected first (scene data).
  engine::GameObject* firstSelected = nullptr;
  /// When the first selection is made (usually Immediate).
  EasyUiSelectMode mode = EasyUiSelectMode::Immediate;
  /// On a TV, select at once even in the waiting modes (usually false).
  bool forceImmediateOnTV = false;
  /// Reselect firstSelected whenever nothing is selected (usually true).
  bool recover = true;
  /// Axis and button names that end the wait (usually "Horizontal", "Vertical", "Submit"; "" skips one).
  std::string horizontal = "Horizontal";
  std::string vertical = "Vertical";
  std::string submit = "Submit";
  /// Recolour the highlight of every selectable (usually false).
  bool conditionalHighlight = false;
  /// Highlight for touch play (usually white), once a controller or mouse is used (usually
  /// green), and in VR gaze mode (usually green).
  engine::Color noController{1, 1, 1, 1};
  engine::Color controllerUsed{0, 1, 0, 1};
  engine::Color vrGazing{0, 1, 0, 1};
  /// Mouse movement counts as controller use (usually true).
  bool seeMouseAsController = true;
  /// A TV counts as controller use (usually true).
  bool assumeControllerOnTV = true;
  /// The first selection waits for controller input.
  bool waitingForInput = false;
  /// Initialise again when enabled next (set when disabled).
  bool initOnEnable = false;
  /// A controller had been used when the highlight was last applied.
  bool wasControllerUsed = false;
  /// Mouse movement has been seen (shared by every instance, never cleared).
  static bool& detectedMouseInput();
  /// Initialised and active.
  bool _readyForUse = false;

  /// Chooses the first selection (or the wait for it) once the framework has started.
  void Init();
  /// Selects firstSelected (also over a selection unless `forceSelection` is false).
  void SetFirstSelect(bool forceSelection = true);
  /// Nothing selected, no first-selected element.
  void ClearSelection();
  /// True when an axis or the submit button of the wait is in use.
  [[nodiscard]] bool CheckControlInput();
  /// True when the mouse moves and no finger touches the screen.
  [[nodiscard]] static bool DetectMouseInput();
  /// Gives every active selectable the highlight colour for how the player plays now.
  void InitConditionalHighlight();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;


 private:
  engine::Routine InitWhenReady();
};

}  // namespace Veyra
