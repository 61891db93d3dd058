#include "framework/input/gaze_interaction.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"

namespace Veyra {

void GazeInteraction::Start() {
  SetFill(0);
  ShowActive(false);
  _button = GetComponent<engine::Button>();
}

GazeInteraction* GazeInteraction::Of(engine::GameObject* go) {
  for (engine::GameObject* o = go; o; o = o->parent())
    if (auto* gi = o->GetComponent<GazeInteraction>(); gi && gi->IsAlive()) return gi;
  return nullptr;
}

bool GazeInteraction::IsInteractable() {
  // Asked before Start too (the first gaze frame may come first): look the button up then.
  engine::Button* button = _button ? _button : GetComponent<engine::Button>();
  return !button || button->interactable();
}

void GazeInteraction::OnGazeEnter(engine::GameObject* target) {
  SetFill(0);
  ShowActive(true);
  OnGazeEnterEvent.Invoke(target);
}

void GazeInteraction::OnGazeUpdate(engine::GameObject* target, float percentage) {
  if (!IsInteractable()) return;
  SetFill(percentage);
  OnGazeUpdateEvent.Invoke(target, percentage);
}

void GazeInteraction::OnGazeExit(engine::GameObject* target) {
  SetFill(0);
  ShowActive(false);
  OnGazeExitEvent.Invoke(target);
}

void GazeInteraction::OnGazeSelect(engine::GameObject* target) {
  if (!IsInteractable()) return;
  SetFill(0);
  ShowActive(false);
  OnGazeSelectEvent.Invoke(target);
}

void GazeInteraction::SetFill(float amount) {
  if (imgGazeFill && imgGazeFill->IsAlive()) imgGazeFill->set_fillAmount(amount);
}

void GazeInteraction::ShowActive(bool shown) {
  if (activeOnGaze && activeOnGaze->IsAlive()) activeOnGaze->SetActive(shown);
}

void GazeInteraction::VisitFields(engine::FieldVisitor& v) {
  v.Field("imgGazeFill", imgGazeFill);
  v.Field("activeOnGaze", activeOnGaze);
}

}  // namespace Veyra
