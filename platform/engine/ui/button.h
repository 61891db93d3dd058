// Button: a Selectable that raises onClick when clicked (press and release on it) or
// submitted while selected. onClick holds the calls wired in scene data and the
// listeners added from code.
#pragma once
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ENGINE_COMPONENT(Button)

  /// Raised on each click or submit while the button is live and interactable.
  UIEvent<> onClick;

  /// Clicks the button from code (does nothing while it is inactive or not interactable).
  void Press();

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
