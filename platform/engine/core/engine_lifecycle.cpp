// Components coming alive and going quiet: activation (Awake, OnEnable, the start queue),
// deferred activation, deactivation and the per-frame call lists.
#include "platform/engine/core/engine.h"

#include "platform/engine/core/assert.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

namespace engine {

// ---------------------------------------------------------------- lifecycle

void Engine::OnComponentAttached(Component* c) { objects_.Adopt(c); }

void Engine::ActivateComponent(Component* c) {
  if (deferDepth_ > 0) {
    deferred_.push_back({c, c->GetInstanceID()});
    return;
  }
  if (c->destroyRequested_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (c->destroyRequested_ || !c->gameObject_->activeInHierarchy()) return;
  }
  if (!c->IsEnabledFlag() || c->enabledCalled_) return;
  c->enabledCalled_ = true;
  if (c->transform_) c->transform_->MarkSubtreeChanged();
  AddToFrameLists(c);
  c->OnEnable();
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    pendingStart_.push_back({c, c->GetInstanceID()});
  }
}

void Engine::DeactivateComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  if (c->transform_) c->transform_->MarkSubtreeChanged();
  RemoveFromFrameLists(c);
  c->OnDisable();
}

bool Engine::StillExists(const QueuedComponent& q) const {
  return objects_.Find(q.id) == static_cast<const Object*>(q.component);
}

void Engine::BeginDeferredActivation() { ++deferDepth_; }

void Engine::EndDeferredActivation() {
  if (deferDepth_ == 0) return;
  if (--deferDepth_ > 0) return;
  std::vector<QueuedComponent> batch;
  batch.swap(deferred_);
  // Awake for everything first would differ from per-object order; objects are activated
  // in creation order, each object's components in order.
  for (const QueuedComponent& q : batch) {
    if (!StillExists(q)) continue;  // destroyed meanwhile
    ActivateComponent(q.component);
  }
}

void Engine::OnComponentDestroyed(Component* c) {
  RemoveFromFrameLists(c);
  // Its entries waiting for Start or activation stay: StillExists skips them.
  for (EngineSystem* s : systemOrder_) s->OnComponentDestroyed(c);
}

void Engine::AddToFrameLists(Component* c) {
  bool added = false;
  for (int k = 0; k < 3; ++k) {
    if (!(c->frameCalls_ & (1u << k)) || c->frameSlots_[k] >= 0) continue;
    c->frameSlots_[k] = static_cast<int32_t>(frameLists_[k].items.size());
    frameLists_[k].items.push_back(c);
    added = true;
  }
  if (added) ++frameCallComponents_;
}

void Engine::RemoveFromFrameLists(Component* c) {
  bool removed = false;
  for (int k = 0; k < 3; ++k) {
    if (c->frameSlots_[k] < 0) continue;
    VEYRA_ASSERT(static_cast<size_t>(c->frameSlots_[k]) < frameLists_[k].items.size() &&
                     frameLists_[k].items[static_cast<size_t>(c->frameSlots_[k])] == c,
                 "a component's frame list slot holds that component");
    frameLists_[k].items[static_cast<size_t>(c->frameSlots_[k])] = nullptr;
    c->frameSlots_[k] = -1;
    ++frameLists_[k].holes;
    removed = true;
  }
  if (removed) --frameCallComponents_;
}

void Engine::CompactFrameLists() {
  for (int k = 0; k < 3; ++k) {
    FrameList& list = frameLists_[k];
    if (list.holes == 0 || list.holes * 4 < list.items.size()) continue;
    size_t w = 0;
    for (size_t r = 0; r < list.items.size(); ++r) {
      Component* c = list.items[r];
      if (!c) continue;
      list.items[w] = c;
      c->frameSlots_[k] = static_cast<int32_t>(w);
      ++w;
    }
    list.items.resize(w);
    list.holes = 0;
  }
}

}  // namespace engine
