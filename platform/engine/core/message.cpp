/*
 * Fits message arguments to the types handlers take, and fires the calls wired into scene events.
 * A handler stored in MessageTable runs Convert before its method and reports a mismatch if that
 * returns false, so the method is not entered with a value that does not fit. SceneEvent keeps its
 * calls in order, and Invoke hands each to SendMessage on its target.
 */
#include "platform/engine/core/message.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"

namespace engine {

// The pointer leads into the table and stays valid while other names are added; declaring the same
// name again replaces the function behind it.
const MessageTable::Handler* MessageTable::Find(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

bool MessageTable::Convert(const MessageArg& arg, int& out) {
  if (auto* i = std::get_if<int>(&arg)) return out = *i, true;
  return false;
}

bool MessageTable::Convert(const MessageArg& arg, float& out) {
  if (auto* f = std::get_if<float>(&arg)) return out = *f, true;
  // An int widens to float, but the int overload refuses a float, so no fraction is lost silently.
  if (auto* i = std::get_if<int>(&arg)) return out = static_cast<float>(*i), true;
  return false;
}

bool MessageTable::Convert(const MessageArg& arg, double& out) {
  float f = 0;
  if (!Convert(arg, f)) return false;
  out = f;
  return true;
}

bool MessageTable::Convert(const MessageArg& arg, bool& out) {
  // MessageArg has no bool alternative, so truth travels as an int: 0 is false, any other value
  // true.
  if (auto* i = std::get_if<int>(&arg)) return out = *i != 0, true;
  return false;
}

bool MessageTable::Convert(const MessageArg& arg, std::string& out) {
  if (auto* s = std::get_if<std::string>(&arg)) return out = *s, true;
  return false;
}

bool MessageTable::Convert(const MessageArg& arg, Object*& out) {
  if (auto* o = std::get_if<Object*>(&arg)) return out = *o, true;
  // A message without an argument reaches an object parameter as null.
  if (std::holds_alternative<std::monostate>(arg)) return out = nullptr, true;
  return false;
}

bool MessageTable::Convert(const MessageArg& arg, GameObject*& out) {
  Object* o = nullptr;
  if (!Convert(arg, o)) return false;
  if (o == nullptr) return out = nullptr, true;
  if (auto* go = dynamic_cast<GameObject*>(o)) return out = go, true;
  // A component stands in for the game object it is attached to.
  if (auto* c = dynamic_cast<Component*>(o)) return out = c->gameObject(), true;
  return false;
}

void SceneEvent::Invoke() const {
  // Copy: a handler may rewire the event.
  std::vector<SceneEventCall> now = calls;
  for (const SceneEventCall& call : now) {
    if (!call.target) {
      Log::Warning("engine", "scene event call to '" + call.method + "' has no target");
      continue;
    }
    call.target->SendMessage(call.method, call.argument, SendMessageOptions::RequireReceiver);
  }
}

void SceneEvent::AddCall(GameObject* target, std::string method, MessageArg arg) {
  calls.push_back({target, std::move(method), std::move(arg)});
}

}  // namespace engine
