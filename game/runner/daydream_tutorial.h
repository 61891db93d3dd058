// DaydreamTutorial: the hand-controller build's first-flight lesson: hold the controller
// level, tilt it left/right, then up/down, five seconds each; once passed ("stored
// "DaydreamTutorialPassed" = 1) only the first message shows. Outside that build it hides
// itself. While it is not passed the player's oxygen does not drain and the track starts
// with 18 obstacle-free modules.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class DaydreamTutorial : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(DaydreamTutorial)

  /// Stored int: 1 once the tutorial was flown.
  static constexpr const char* PASSED_KEY = "DaydreamTutorialPassed";
  static constexpr const char* TEXT_HORIZONTAL = "Put your controller in horizontal position.";
  static constexpr const char* TEXT_LEFT_RIGHT = "Tilt the controller to the left/right to turn.";
  static constexpr const char* TEXT_UP_DOWN = "Tilt the controller up/down.";

  /// The controller model's animator (triggers "GoToLeftRight", "GoToUpDown").
  engine::Animator* controllerAnimator = nullptr;
  /// The lesson's label.
  engine::Text* tutorialText = nullptr;

  /// True when the stored "DaydreamTutorialPassed" is 1.
  [[nodiscard]] static bool IsTutorialPassed();
  /// Stores "DaydreamTutorialPassed" (1 passed, 0 not).
  static void SetTutorialPassed(bool passed);

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  /// A hand-controller build (flag "DAYDREAM"); tests may answer for it.
  [[nodiscard]] virtual bool DaydreamBuild() const;

 private:
  engine::Routine Lesson();
  void SetText(const char* text);
};
