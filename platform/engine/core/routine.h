// Routines: time-sliced behaviours written as C++20 coroutines.
//
//   Routine Blink(Light* l) {
//     while (true) { l->enabled = !l->enabled; co_await WaitForSeconds(0.5f); }
//   }
//   handle = StartCoroutine(Blink(light));
//
// A routine is started on a Behaviour, runs at once until its first wait, and is resumed by
// the engine after Update (next frame, game-time and real-time waits, wait-until) or at the
// end of the frame. It ends when its object is deactivated or destroyed. `co_await Other()`
// runs a nested routine to its end; `co_await handle` waits for a routine started elsewhere.
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Behaviour;
struct RoutineRecord;

enum class RoutineWait : uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Other };

/// Shared between a routine's record and its handles; tells whether it still runs.
struct RoutineStatus {
  bool running = true;
  uint64_t id = 0;
  std::string name;  // given to StartCoroutine, or empty
};

/// Refers to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineStatus> s) : status_(std::move(s)) {}
  [[nodiscard]] bool IsRunning() const { return status_ && status_->running; }
  [[nodiscard]] bool IsValid() const { return status_ != nullptr; }
  [[nodiscard]] uint64_t Id() const { return status_ ? status_->id : 0; }
  /// Waits until this routine has ended (co_await handle).
  [[nodiscard]] bool await_ready() const noexcept { return !IsRunning(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const noexcept;
  void await_resume() const noexcept {}
  [[nodiscard]] const std::shared_ptr<RoutineStatus>& Status() const { return status_; }

 private:
  std::shared_ptr<RoutineStatus> status_;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineRecord* record = nullptr;
    Handle parent;  // the routine that awaits this one, when nested
    RoutineWait wait = RoutineWait::None;
    double waitUntil = 0;    // for game-time and real-time waits
    std::function<bool()> predicate;
    std::shared_ptr<RoutineStatus> other;

    // Coroutine frames come from the object pools, side by side for the resume pass.
    static void* operator new(size_t size);
    static void operator delete(void* frame, size_t size);

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine over (the scheduler takes it).
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

  // Awaiting a routine runs it nested, to its end.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

namespace detail {
/// Records the wait of the suspending routine; used by the awaitables below.
void BeginWait(Routine::promise_type& p, RoutineWait kind, double seconds);
}  // namespace detail

/// Waits until the next frame (after Update).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::NextFrame; }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (stands still while the time scale is 0).
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { detail::BeginWait(h.promise(), RoutineWait::GameTime, seconds); }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time (runs on at time scale 0).
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { detail::BeginWait(h.promise(), RoutineWait::RealTime, seconds); }
  void await_resume() const noexcept {}
};

/// Waits until the end of this frame (after rendering and OnGUI).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { detail::BeginWait(h.promise(), RoutineWait::EndOfFrame, 0); }
  void await_resume() const noexcept {}
};

/// Waits until `predicate` is true, checked once a frame after Update.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Routine::Handle h) noexcept {
    h.promise().predicate = std::move(predicate);
    detail::BeginWait(h.promise(), RoutineWait::Until, 0);
  }
  void await_resume() const noexcept {}
};

/// Waits while `predicate` is true.
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || !predicate(); }
  void await_suspend(Routine::Handle h) noexcept {
    auto p = std::move(predicate);
    h.promise().predicate = [p] { return !p(); };
    detail::BeginWait(h.promise(), RoutineWait::Until, 0);
  }
  void await_resume() const noexcept {}
};

template <class P>
void RoutineHandle::await_suspend(std::coroutine_handle<P> h) const noexcept {
  static_assert(std::is_same_v<P, Routine::promise_type>, "only routines can wait for a routine handle");
  h.promise().other = status_;
  detail::BeginWait(h.promise(), RoutineWait::Other, 0);
}

/// The engine's record of one started routine (its stack of nested coroutines).
struct RoutineRecord {
  static void* operator new(size_t size);
  static void operator delete(void* record, size_t size);
  // What the resume pass reads for every routine comes first.
  bool dead = false;      // stopped, or finished
  bool running = false;   // its code is on the stack right now
  int64_t ranFrame = -1;  // frame of its last run, when its current wait began
  Routine::Handle leaf;   // the innermost coroutine, whose wait counts
  Routine::Handle root;
  Behaviour* owner = nullptr;
  std::shared_ptr<RoutineStatus> status;  // with the id and the name
  void Detach();  // forget the owner
};

}  // namespace engine
