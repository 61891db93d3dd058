// The limit rows of the core benchmarks: the same work as updates10k and routines10k done
// by hand, with no engine: heap objects with a virtual Update, and bare C++20 coroutines
// resumed in a loop. What the engine's frame costs beyond these is its own overhead.
#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"

namespace bench {

/// A heap object with a virtual Update, like a component but with no engine around it.
class PlainUpdater {
 public:
  virtual ~PlainUpdater() = default;
  virtual void Update(float dt) = 0;
};

class PlainMover final : public PlainUpdater {
 public:
  engine::Vector3 position;
  engine::Vector3 velocity;
  void Update(float dt) override { position = position + velocity * dt; }
};

/// A heap object holding a routine's counter, as a component would.
struct PlainCounter {
  virtual ~PlainCounter() = default;
  int64_t counter = 0;
};

/// A bare coroutine that suspends at every co_await and is resumed by hand.
struct PlainTask {
  struct promise_type {
    PlainTask get_return_object() { return PlainTask{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {}
  };
  explicit PlainTask(std::coroutine_handle<promise_type> h) : handle(h) {}
  PlainTask(PlainTask&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
  PlainTask(const PlainTask&) = delete;
  ~PlainTask() {
    if (handle) handle.destroy();
  }
  std::coroutine_handle<promise_type> handle;
};

}  // namespace bench
