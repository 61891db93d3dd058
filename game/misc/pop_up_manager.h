// PopUpManager: shows messages in the scene's MessagePopUp one at a time, in the order
// they came: a message that arrives while the pop-up is up waits in a queue and is shown
// when the one before it is closed.
// Depends on: MessagePopUp.
#pragma once
#include <deque>
#include <string>

#include "platform/engine/core/component.h"

class MessagePopUp;

class PopUpManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(PopUpManager)

  /// The pop-up the messages go to.
  MessagePopUp* messagePopUp = nullptr;
  /// Messages waiting for the pop-up, oldest first.
  std::deque<std::string> enqueuedMessages;

  /// Logs `message`; shows it now, or queues it while the pop-up is up.
  void ShowMessage(const std::string& message);

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  void OnPopUpClosed();
  engine::WeakRef<MessagePopUp> listenedTo_;
  int listener_ = 0;
};
