#include "platform/engine/core/routine.h"

#include <algorithm>

#include "platform/engine/core/assert.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/object_pool.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
  promise_type& child = handle_.promise();
  child.parent = awaiting;
  // The child needs the record before it runs, since its end-of-frame waits and its return to the
  // parent go through it.
  child.record = awaiting.promise().record;
  awaiting.promise().wait = RoutineWait::None;
  if (child.record) child.record->leaf = handle_;
  return handle_;  // run the nested routine now
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    if (p.record) p.record->leaf = p.parent;
    return p.parent;  // the awaiting routine goes on in the same step
  }
  if (p.record) {
    // Reached by the outermost routine alone. Handles see it as ended at once, while its frame
    // stays suspended until something destroys it.
    p.record->dead = true;
    p.record->status->running = false;
  }
  return std::noop_coroutine();
}

void* Routine::promise_type::operator new(size_t size) { return ObjectPool::Allocate(size); }
void Routine::promise_type::operator delete(void* frame, size_t size) { ObjectPool::Free(frame, size); }
void* RoutineRecord::operator new(size_t size) { return ObjectPool::Allocate(size); }
void RoutineRecord::operator delete(void* record, size_t size) { ObjectPool::Free(record, size); }

// Once this returns, the coroutine goes on to its final suspend, so an awaiting parent resumes as
// after a normal end.
void Routine::promise_type::unhandled_exception() noexcept {
  Log::Error("engine", "a routine ended with an exception");
}

void RoutineRecord::Detach() {
  if (!owner) return;
  auto& list = owner->routines_;
  auto it = std::find(list.begin(), list.end(), this);
  VEYRA_ASSERT(it != list.end(), "a routine's record is in its owner's list");
  if (it != list.end()) list.erase(it);
  owner = nullptr;
}

namespace detail {

void BeginWait(Routine::promise_type& p, RoutineWait kind, double seconds) {
  p.wait = kind;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  const Clock& c = e->clock();
  // The deadline is absolute: 0.5 seconds begun at game time 12 gives 12.5.
  if (kind == RoutineWait::GameTime) p.waitUntil = c.Time() + seconds;
  if (kind == RoutineWait::RealTime) p.waitUntil = c.RealtimeSinceStartup() + seconds;
  if (kind == RoutineWait::EndOfFrame && p.record) e->QueueEndOfFrameRoutine(p.record);
}

}  // namespace detail
}  // namespace engine
