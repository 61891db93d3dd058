// GazeEvent: a code event of the gaze module that code may subscribe to and unsubscribe
// from at any time, from any thread: the list of subscribers is an immutable snapshot that
// Add and Remove replace by compare-and-swap, and Invoke calls the snapshot it read, so a
// callback may subscribe or unsubscribe (itself or others) while the event is raised.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Veyra {

template <class... Args>
class GazeEvent {
 public:
  using Callback = std::function<void(Args...)>;

  /// Subscribes; returns an id (never 0) for Remove.
  int Add(Callback callback) {
    const int id = nextId_.fetch_add(1);
    Replace([&](Entries& e) { e.emplace_back(id, callback); });
    return id;
  }
  /// Unsubscribes; unknown ids are ignored.
  void Remove(int id) {
    Replace([id](Entries& e) {
      for (auto it = e.begin(); it != e.end(); ++it)
        if (it->first == id) {
          e.erase(it);
          return;
        }
    });
  }
  /// Calls every subscriber of the moment, in subscription order.
  void Invoke(Args... args) const {
    std::shared_ptr<const Entries> now = entries_.load();
    if (!now) return;
    for (const auto& [id, callback] : *now)
      if (callback) callback(args...);
  }
  [[nodiscard]] size_t size() const {
    std::shared_ptr<const Entries> now = entries_.load();
    return now ? now->size() : 0;
  }

 private:
  using Entries = std::vector<std::pair<int, Callback>>;

  template <class Edit>
  void Replace(Edit edit) {
    std::shared_ptr<const Entries> seen = entries_.load();
    for (;;) {
      auto next = std::make_shared<Entries>(seen ? *seen : Entries{});
      edit(*next);
      if (entries_.compare_exchange_weak(seen, std::shared_ptr<const Entries>(std::move(next)))) return;
    }
  }

  std::atomic<std::shared_ptr<const Entries>> entries_;
  std::atomic<int> nextId_{1};
};

}  // namespace Veyra
