// Routines (coroutines of behaviours) and timed calls (Invoke).
#include "platform/engine/core/engine.h"

#include <algorithm>

#include "platform/engine/core/component.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/message.h"

namespace engine {

// ---------------------------------------------------------------- routines

// Inline: the resume pass calls it for every routine every frame.
inline void Engine::ResumeRecord(RoutineRecord* r) {
  r->ranFrame = clock_.FrameCount();  // every wait begins while its routine runs
  r->running = true;
  r->leaf.resume();
  r->running = false;
  if (r->dead) {
    deadRoutines_ = true;
    r->status->running = false;
    r->Detach();
    if (r->root) {
      r->root.destroy();
      r->root = r->leaf = nullptr;
    }
  }
}

RoutineHandle Engine::StartRoutine(Behaviour* owner, const std::string& name, Routine routine) {
  if (!routine.Valid()) return {};
  auto rec = std::make_unique<RoutineRecord>();
  RoutineRecord* r = rec.get();
  r->owner = owner;
  r->root = r->leaf = routine.Release();
  r->status = std::make_shared<RoutineStatus>();
  r->status->id = nextRoutineId_++;
  r->status->name = name;
  r->root.promise().record = r;
  owner->routines_.push_back(r);
  routines_.push_back(std::move(rec));
  RoutineHandle handle(r->status);
  ResumeRecord(r);  // runs to its first wait
  return handle;
}

void Engine::StopRoutine(RoutineRecord* r) {
  if (!r || r->dead) return;
  r->dead = true;
  deadRoutines_ = true;
  r->status->running = false;
  r->Detach();
  if (!r->running && r->root) {
    r->root.destroy();
    r->root = r->leaf = nullptr;
  }
}

void Engine::ResumeRoutines() {
  const int64_t frame = clock_.FrameCount();
  const double gameTime = clock_.Time();
  const double realTime = clock_.RealtimeSinceStartup();
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineRecord* r = routines_[i].get();
    if (r->dead) {
      deadRoutines_ = true;
      continue;
    }
    if (r->ranFrame >= frame) continue;  // began waiting this frame
    Routine::promise_type& p = r->leaf.promise();
    bool ready = false;
    switch (p.wait) {
      case RoutineWait::NextFrame: ready = true; break;
      case RoutineWait::GameTime: ready = gameTime >= p.waitUntil - 1e-9; break;
      case RoutineWait::RealTime: ready = realTime >= p.waitUntil - 1e-9; break;
      case RoutineWait::Until:
        ready = !p.predicate || p.predicate();
        if (ready) p.predicate = nullptr;
        break;
      case RoutineWait::Other:
        ready = !p.other || !p.other->running;
        if (ready) p.other.reset();
        break;
      default: break;  // end-of-frame waits have their own pass
    }
    if (!ready || r->dead) continue;
    p.wait = RoutineWait::None;
    ResumeRecord(r);
  }
}

void Engine::ResumeEndOfFrameRoutines() {
  // Only the routines that wait for it, in the order they were started. Routines that wait
  // again during this pass wait for the next frame's end.
  std::vector<RoutineRecord*> batch;
  batch.swap(endOfFrameRoutines_);
  std::sort(batch.begin(), batch.end(),
            [](const RoutineRecord* a, const RoutineRecord* b) { return a->status->id < b->status->id; });
  for (RoutineRecord* r : batch) {
    if (r->dead || r->leaf.promise().wait != RoutineWait::EndOfFrame) continue;
    r->leaf.promise().wait = RoutineWait::None;
    ResumeRecord(r);
  }
  RemoveDeadRoutines();
}

void Engine::RemoveDeadRoutines() {
  if (!deadRoutines_) return;
  deadRoutines_ = false;
  auto gone = [](const RoutineRecord* r) { return r->dead && !r->running; };
  endOfFrameRoutines_.erase(std::remove_if(endOfFrameRoutines_.begin(), endOfFrameRoutines_.end(), gone),
                            endOfFrameRoutines_.end());
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [&gone](const std::unique_ptr<RoutineRecord>& r) { return gone(r.get()); }),
                  routines_.end());
  for (const auto& r : routines_)
    if (r->dead) deadRoutines_ = true;  // still on the stack: next time
}

size_t Engine::RunningRoutineCount() const {
  size_t n = 0;
  for (const auto& r : routines_)
    if (!r->dead) ++n;
  return n;
}

// ---------------------------------------------------------------- timed calls

void Engine::AddInvoke(Behaviour* owner, const std::string& method, double delay, double repeat) {
  invokes_.push_back({owner, method, clock_.Time() + std::max(0.0, delay), repeat, false});
}

void Engine::CancelInvokes(Behaviour* owner, const std::string* method) {
  for (auto& inv : invokes_)
    if (inv.owner == owner && (!method || inv.method == *method)) inv.cancelled = true;
}

bool Engine::HasInvoke(const Behaviour* owner, const std::string* method) const {
  for (const auto& inv : invokes_)
    if (!inv.cancelled && inv.owner == owner && (!method || inv.method == *method)) return true;
  return false;
}

void Engine::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = clock_.Time();
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || invokes_[i].due > now + 1e-9) continue;
    Behaviour* owner = invokes_[i].owner;
    std::string method = invokes_[i].method;
    if (invokes_[i].repeat > 0)
      invokes_[i].due += invokes_[i].repeat;
    else
      invokes_[i].cancelled = true;
    const MessageTable::Handler* h = owner->Messages().Find(method);
    if (!h) {
      Log::Error("engine", "Trying to Invoke method: " + std::string(owner->TypeName()) + "." + method + " couldn't be called.");
      invokes_[i].cancelled = true;
      continue;
    }
    (*h)(*owner, MessageArg{});
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                 invokes_.end());
}

}  // namespace engine
