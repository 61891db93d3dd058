// StandaloneInputModule: the usual UI input of the desktop and the phone — the mouse's
// left button, or the first finger while touches are down, as the pointer; and
// keyboard/controller navigation: the horizontal and vertical axes move the selection
// (once at a press, then again after repeatDelay, then inputActionsPerSecond times a
// second while held), Submit and Cancel go to the selected object.
#pragma once
#include <string>

#include "platform/engine/ui/pointer_input_module.h"

namespace engine {

class StandaloneInputModule : public PointerInputModule {
 public:
  [[nodiscard]] const char* TypeName() const override { return "StandaloneInputModule"; }

  /// Axis that moves the selection left and right (usually "Horizontal").
  std::string horizontalAxis = "Horizontal";
  /// Axis that moves the selection up and down (usually "Vertical").
  std::string verticalAxis = "Vertical";
  /// Button that submits the selected object (usually "Submit").
  std::string submitButton = "Submit";
  /// Button that cancels on the selected object (usually "Cancel").
  std::string cancelButton = "Cancel";
  /// Moves per second while an axis is held, after the first repeat (usually 10).
  float inputActionsPerSecond = 10;
  /// Unscaled seconds an axis must be held before the move repeats (usually 0.5).
  float repeatDelay = 0.5f;
  /// Take over even without input this frame (usually false).
  bool forceModuleActive = false;

  void Process() override;
  [[nodiscard]] bool ShouldActivateModule() override;
  void ActivateModule() override;
  void DeactivateModule() override;
  void UpdateModule() override;

  void VisitFields(FieldVisitor& v) override;

 protected:
  /// The first finger as the pointer; false when no finger is down.
  virtual bool ProcessTouchEvents();
  /// The mouse's left button as the pointer, and the wheel.
  virtual void ProcessMouseEvent();
  /// IUpdateSelectedHandler on the selected object; true when it used the event.
  virtual bool SendUpdateEventToSelectedObject();
  /// A navigation move when the axes allow one now; true when it was used.
  virtual bool SendMoveEventToSelectedObject();
  /// Submit and Cancel to the selected object; true when used.
  virtual bool SendSubmitEventToSelectedObject();
  /// The axes' raw values as a move vector.
  [[nodiscard]] virtual Vector2 GetRawMoveVector();

 private:
  float prevActionTime_ = 0;
  Vector2 lastMoveVector_;
  int consecutiveMoveCount_ = 0;
  bool moveWasIdle_ = true;
  Vector2 mousePosition_, lastMousePosition_;
};

}  // namespace engine
