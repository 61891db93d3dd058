// The engine's frame: one step of systems, starts, updates, routines and destroys, the
// run loops, and the work queued for the end of the frame.
#include "platform/engine/core/engine.h"

#include "platform/engine/core/component.h"

namespace engine {

// ---------------------------------------------------------------- frame

void Engine::Step() {
  Scope scope(*this);
  clock_.BeginFrame();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnFrameBegin();
  RunStarts();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnPhysics();

  RunFramePass(frameLists_[0].items, [](Component* c) { c->Update(); });
  RunInvokes();
  ResumeRoutines();
  RunFramePass(frameLists_[1].items, [](Component* c) { c->LateUpdate(); });
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnRender();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnGUIBegin();
  RunFramePass(frameLists_[2].items, [](Component* c) { c->OnGUI(); });
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnGUIEnd();
  ResumeEndOfFrameRoutines();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnFrameEnd();
  ProcessDestroys();
  // Work queued by this work (a scene that loads another at once) waits for the next frame.
  std::vector<std::function<void()>> work;
  work.swap(endOfFrame_);
  for (auto& w : work) w();
  CompactFrameLists();
}

template <class Call>
void Engine::RunFramePass(const std::vector<Component*>& list, Call call) {
  // Components activated during the pass wait for the next frame; the list may grow meanwhile.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->started_ && !c->destroyRequested_) call(c);
  }
}

void Engine::Run(int64_t frames) {
  Scope scope(*this);
  for (int64_t i = 0; i < frames && !quitRequested_; ++i) Step();
}

bool Engine::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
  Scope scope(*this);
  for (int64_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    if (quitRequested_) return false;
    Step();
  }
  return done();
}

void Engine::RunFor(double seconds) {
  Scope scope(*this);
  double end = clock_.RealtimeSinceStartup() + seconds - 1e-9;
  while (clock_.RealtimeSinceStartup() < end && !quitRequested_) Step();
}

void Engine::RunStarts() {
  // Components made during a Start get theirs in the same pass.
  for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
    std::vector<QueuedComponent> batch;
    batch.swap(pendingStart_);
    for (const QueuedComponent& q : batch) {
      if (!StillExists(q)) continue;  // destroyed meanwhile
      Component* c = q.component;
      c->startQueued_ = false;
      if (c->started_ || c->destroyRequested_ || !c->enabledCalled_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::AtEndOfFrame(std::function<void()> work) { endOfFrame_.push_back(std::move(work)); }

}  // namespace engine
