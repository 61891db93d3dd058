// GazeInteraction: the optional gaze companion of a UI element (usually a button). It shows
// the dwell progress in a filled image, shows an object while the element is looked at,
// raises code events on enter, progress, exit and select, and gates gaze: while its button
// is not interactable there is no progress and no select.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/scene/callback_list.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace Veyra {

class GazeInteraction : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(GazeInteraction)

  /// Filled image showing the dwell progress (optional).
  engine::Image* imgGazeFill = nullptr;
  /// Shown while the element is looked at (optional).
  engine::GameObject* activeOnGaze = nullptr;
  /// Raised with the element on enter, exit and select.
  engine::CallbackList<engine::GameObject*> OnGazeEnterEvent, OnGazeExitEvent, OnGazeSelectEvent;
  /// Raised with the element and the progress 0..1.
  engine::CallbackList<engine::GameObject*, float> OnGazeUpdateEvent;
  /// The element's own button, found at start (null when it has none).
  engine::Button* _button = nullptr;

  /// True without a button, else the button's interactable flag.
  [[nodiscard]] virtual bool IsInteractable();
  /// Fill 0, shows activeOnGaze, raises OnGazeEnterEvent.
  virtual void OnGazeEnter(engine::GameObject* target);
  /// While interactable: fill = percentage, raises OnGazeUpdateEvent.
  virtual void OnGazeUpdate(engine::GameObject* target, float percentage);
  /// Fill 0, hides activeOnGaze, raises OnGazeExitEvent.
  virtual void OnGazeExit(engine::GameObject* target);
  /// While interactable: fill 0, hides activeOnGaze, raises OnGazeSelectEvent.
  virtual void OnGazeSelect(engine::GameObject* target);

  /// The GazeInteraction of `go` or of its nearest ancestor that has one, or null.
  [[nodiscard]] static GazeInteraction* Of(engine::GameObject* go);

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void SetFill(float amount);
  void ShowActive(bool shown);
};

}  // namespace Veyra
