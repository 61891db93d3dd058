#include "game/misc/message_pop_up.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

void MessagePopUp::Awake() {
  // Awake runs once; the flag guards against a second wiring if a clone copies the button.
  if (!okButton || wired_) return;
  wired_ = true;
  engine::WeakRef<MessagePopUp> self(this);
  okButton->onClick.AddListener([self] {
    if (MessagePopUp* p = self.Get()) p->Close();
  });
}

void MessagePopUp::ShowPopUp(const std::string& text) {
  if (message) message->text = text;
  ++shown_;
  gameObject()->SetActive(true);
}

void MessagePopUp::Close() {
  const uint64_t before = shown_;
  OnPopUpClosedEvent.Invoke();
  // A listener (the queue of PopUpManager) may have shown the next message already: the
  // pop-up then stays up with it instead of hiding the message it was just given.
  if (shown_ == before) gameObject()->SetActive(false);
}

bool MessagePopUp::IsShowing() const { return gameObject()->activeInHierarchy(); }

void MessagePopUp::VisitFields(engine::FieldVisitor& v) {
  v.Field("message", message);
  v.Field("okButton", okButton);
}

void MessagePopUp::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("Close", &MessagePopUp::Close);
}
