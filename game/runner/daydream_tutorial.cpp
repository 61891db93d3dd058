/*
 * Runs the timed controller lesson as a coroutine and remembers its completion in the player
 * preferences. Start hides the object outside the hand-controller build; otherwise Lesson steps
 * through its messages and hides the object at the end. The animator and the label are both
 * optional, and the timing runs on without them.
 */
#include "game/runner/daydream_tutorial.h"

#include "game/runner/game_services.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/ui/text.h"

bool DaydreamTutorial::IsTutorialPassed() { return engine::PlayerPrefs::GetInt(PASSED_KEY, 0) == 1; }

void DaydreamTutorial::SetTutorialPassed(bool passed) { engine::PlayerPrefs::SetInt(PASSED_KEY, passed ? 1 : 0); }

bool DaydreamTutorial::DaydreamBuild() const { return GameServices::IsDaydreamBuild(); }

void DaydreamTutorial::Start() {
  if (!DaydreamBuild()) {
    gameObject()->SetActive(false);
    return;
  }
  StartCoroutine(Lesson());
}

void DaydreamTutorial::SetText(const char* text) {
  if (tutorialText) tutorialText->text = text;
}

engine::Routine DaydreamTutorial::Lesson() {
  co_await engine::WaitForSeconds(0.5);
  if (controllerAnimator) controllerAnimator->set_enabled(true);
  SetText(TEXT_HORIZONTAL);
  co_await engine::WaitForSeconds(5.0);
  // Checked after the first message, so a player who has passed still sees it for five seconds
  // before the object hides at about 5.5 s.
  if (IsTutorialPassed()) {
    gameObject()->SetActive(false);
    co_return;
  }
  if (controllerAnimator) controllerAnimator->SetTrigger("GoToLeftRight");
  SetText(TEXT_LEFT_RIGHT);
  co_await engine::WaitForSeconds(5.0);
  if (controllerAnimator) controllerAnimator->SetTrigger("GoToUpDown");
  SetText(TEXT_UP_DOWN);
  co_await engine::WaitForSeconds(5.0);
  // Stored only after the last message has had its time, so a lesson cut short starts over next
  // time.
  SetTutorialPassed(true);
  gameObject()->SetActive(false);
}

void DaydreamTutorial::VisitFields(engine::FieldVisitor& v) {
  v.Field("controllerAnimator", controllerAnimator);
  v.Field("tutorialText", tutorialText);
}
