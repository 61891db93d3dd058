// TouchMouseAsGaze: lets a screen tap or a mouse click act as gaze on scene objects. A ray
// from the main camera through the pointer finds the IGvrGazeResponder under it; a press
// triggers it. With gazeSelectOnly off the pointer also enters and leaves responders as
// the gaze reticle would.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace Veyra {

class IGvrGazeResponder;

class TouchMouseAsGaze : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(TouchMouseAsGaze)

  /// Range of the pointer's ray (usually 10); 0 or less turns it off.
  float rayCastObjectDistance = 10;
  /// Only trigger on a press; no enter or exit (usually true).
  bool gazeSelectOnly = true;
  /// The responder under the pointer (a component implementing IGvrGazeResponder), or none.
  engine::WeakRef<engine::Component> _currentGazeObject;

  /// The responder under the pointer now, or null.
  [[nodiscard]] IGvrGazeResponder* CurrentGazeObject() const;

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void SetCurrent(engine::Component* responder);
};

}  // namespace Veyra
