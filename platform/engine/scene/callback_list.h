// CallbackList: subscriptions to an engine event (scene loaded, active scene changed).
// Add returns an id for Remove; Invoke calls a copy of the list, so a callback may
// subscribe or unsubscribe while it runs.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  /// Subscribes; returns an id (never 0) for Remove.
  int Add(Callback callback) {
    int id = nextId_++;
    entries_.push_back({id, std::move(callback)});
    return id;
  }
  /// Unsubscribes; false when the id is unknown.
  bool Remove(int id) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == id) {
        entries_.erase(entries_.begin() + static_cast<long>(i));
        return true;
      }
    return false;
  }
  /// Calls every subscriber in subscription order.
  void Invoke(Args... args) const {
    auto now = entries_;
    for (auto& e : now)
      if (e.second) e.second(args...);
  }
  [[nodiscard]] size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::pair<int, Callback>> entries_;
  int nextId_ = 1;
};

}  // namespace engine
