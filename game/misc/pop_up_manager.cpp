/*
 * Puts messages on one pop-up in turn: ShowMessage either shows a text or appends it to the queue,
 * and a close event from the pop-up brings out the next one through OnPopUpClosed. Awake makes
 * that subscription, so the queue moves on only after it has run, and OnDestroy ends it.
 */
#include "game/misc/pop_up_manager.h"

#include "game/misc/message_pop_up.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"

void PopUpManager::Awake() {
  enqueuedMessages.clear();
  if (!messagePopUp) {
    engine::Log::Warning("game", "PopUpManager on '" + name() + "' has no messagePopUp: messages are only logged");
    return;
  }
  listenedTo_ = messagePopUp;
  listener_ = messagePopUp->OnPopUpClosedEvent.Add([this] { OnPopUpClosed(); });
}

// The callback captures this, so it has to go before the component does. listenedTo_ still names
// the pop-up subscribed to if messagePopUp has since been changed.
void PopUpManager::OnDestroy() {
  if (MessagePopUp* p = listenedTo_.Get()) (void)p->OnPopUpClosedEvent.Remove(listener_);
  listener_ = 0;
}

void PopUpManager::ShowMessage(const std::string& message) {
  engine::Log::Info("game", message);
  if (!messagePopUp) return;
  if (messagePopUp->IsShowing())
    enqueuedMessages.push_back(message);
  else
    messagePopUp->ShowPopUp(message);
}

void PopUpManager::OnPopUpClosed() {
  if (enqueuedMessages.empty() || !messagePopUp) return;
  const std::string next = std::move(enqueuedMessages.front());
  enqueuedMessages.pop_front();
  messagePopUp->ShowPopUp(next);
}

void PopUpManager::VisitFields(engine::FieldVisitor& v) { v.Field("messagePopUp", messagePopUp); }

void PopUpManager::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("ShowMessage", &PopUpManager::ShowMessage);
}
