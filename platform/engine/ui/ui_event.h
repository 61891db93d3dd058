// UIEvent: the event of a UI control — wired scene calls (a SceneEvent, set in scene files)
// plus listeners added from code. A wired call with no argument of its own receives the
// event's value (a toggle's new state as int 0/1, a slider's value as float).
#pragma once
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/message.h"

namespace engine {

template <class... Args>
class UIEvent {
  static_assert(sizeof...(Args) <= 1, "UIEvent carries at most one value");

 public:
  using Listener = std::function<void(Args...)>;

  /// Calls wired in scene data; usually empty.
  SceneEvent persistent;

  /// Adds a code listener; listeners run after the wired calls, in the order added.
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  /// Drops every code listener (the wired calls stay).
  void RemoveAllListeners() { listeners_.clear(); }
  /// Code listeners added so far.
  [[nodiscard]] size_t ListenerCount() const { return listeners_.size(); }
  /// Wired calls plus code listeners.
  [[nodiscard]] size_t Count() const { return persistent.Count() + listeners_.size(); }

  /// Runs the wired calls, then the listeners (a copy: a listener may add or remove others).
  void Invoke(Args... args) const {
    if constexpr (sizeof...(Args) == 0) {
      persistent.Invoke();
    } else {
      SceneEvent withValue = persistent;
      for (SceneEventCall& call : withValue.calls)
        if (std::holds_alternative<std::monostate>(call.argument)) call.argument = ToArg(args...);
      withValue.Invoke();
    }
    std::vector<Listener> now = listeners_;
    for (const Listener& l : now)
      if (l) l(args...);
  }

 private:
  template <class T>
  static MessageArg ToArg(T value) {
    if constexpr (std::is_same_v<T, bool>) return MessageArg(value ? 1 : 0);
    else if constexpr (std::is_integral_v<T>) return MessageArg(static_cast<int>(value));
    else if constexpr (std::is_floating_point_v<T>) return MessageArg(static_cast<float>(value));
    else return MessageArg(value);
  }
  std::vector<Listener> listeners_;
};

}  // namespace engine
