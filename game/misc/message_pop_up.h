// MessagePopUp: a panel with a text and an OK button. ShowPopUp sets the text and shows
// the panel; OK hides it again after raising OnPopUpClosedEvent.
// A message shown while the closed event runs keeps the pop-up up.
// Depends on: engine Text and Button.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/scene/callback_list.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class MessagePopUp : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(MessagePopUp)

  /// The message label.
  engine::Text* message = nullptr;
  /// The button that closes the pop-up.
  engine::Button* okButton = nullptr;
  /// Raised when the pop-up closes, before it hides.
  engine::CallbackList<> OnPopUpClosedEvent;

  /// Sets the label to `text` and shows the pop-up.
  void ShowPopUp(const std::string& text);
  /// Raises OnPopUpClosedEvent, then hides the pop-up.
  void Close();
  /// True while the pop-up is shown.
  [[nodiscard]] bool IsShowing() const;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  bool wired_ = false;
  uint64_t shown_ = 0;  // ShowPopUp calls so far
};
