// Destruction: Destroy with or without a delay, the end-of-frame pass and DestroyImmediate.
#include "platform/engine/core/engine.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"

namespace engine {

// ---------------------------------------------------------------- destruction

void Engine::ScheduleDestroy(Object* object, double delaySeconds) {
  if (!object || object->destroyRequested_) return;
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Error("engine", "cannot destroy the Transform of '" + t->name() + "'; destroy the object instead");
    return;
  }
  if (delaySeconds <= 0) {
    // Marked now (with everything below it) so queries and updates skip it; removed at
    // the end of the frame, never in the middle of an update.
    MarkDestroyRequested(object);
    destroys_.push_back({object->GetInstanceID(), object, 0});
  } else {
    destroys_.push_back({object->GetInstanceID(), object, clock_.Time() + delaySeconds});
  }
}

void Engine::MarkDestroyRequested(Object* object) {
  object->destroyRequested_ = true;
  auto* go = dynamic_cast<GameObject*>(object);
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(object); c && c->transform_) c->transform_->MarkSubtreeChanged();
    return;
  }
  go->transform_->MarkSubtreeChanged();
  for (auto& c : go->components_) c->destroyRequested_ = true;
  for (auto& child : go->children_) MarkDestroyRequested(child.get());
}

void Engine::ProcessDestroys() {
  if (destroys_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (const auto& d : destroys_) {
    if (d.due <= clock_.Time())
      due.push_back(d);
    else
      later.push_back(d);
  }
  destroys_.swap(later);
  for (const auto& d : due) {
    if (objects_.Find(d.id) != d.object) continue;  // already gone with its parent
    d.object->destroyRequested_ = false;                         // DestroyNow sets it again
    DestroyNow(d.object);
  }
}

void Engine::DestroyObjectTree(GameObject* go) {
  go->destroyRequested_ = true;
  for (size_t i = 0; i < go->children_.size(); ++i) DestroyObjectTree(go->children_[i].get());
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    // Whenever OnEnable ran without its OnDisable: an object deactivated after its Destroy
    // was asked for skips its marked components, so this is where they get it.
    DeactivateComponent(c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      b->StopAllCoroutines();
      CancelInvokes(b, nullptr);
    }
    c->destroyRequested_ = true;
    if (c->awoken_) c->OnDestroy();
    OnComponentDestroyed(c);
  }
  go->activeInHierarchy_ = false;
}

void Engine::DestroyNow(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroyRequested_ && !shuttingDown_) {
      // Marked by Destroy this frame and now destroyed at once: fine, carry on.
    }
    DestroyObjectTree(go);
    std::unique_ptr<GameObject> owned;
    // From the back: teardown destroys the last child first, so the search is one step.
    auto take = [go](std::vector<std::unique_ptr<GameObject>>& list) {
      for (size_t i = list.size(); i-- > 0;)
        if (list[i].get() == go) {
          auto o = std::move(list[i]);
          list.erase(list.begin() + static_cast<long>(i));
          return o;
        }
      return std::unique_ptr<GameObject>();
    };
    owned = go->parent_ ? take(go->parent_->children_) : (go->scene_ ? go->scene_->TakeRoot(go) : nullptr);
    return;  // `owned` frees the tree here
  }
  auto* c = dynamic_cast<Component*>(object);
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("engine", "cannot destroy a Transform");
    return;
  }
  GameObject* go = c->gameObject_;
  DeactivateComponent(c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    b->StopAllCoroutines();
    CancelInvokes(b, nullptr);
  }
  c->destroyRequested_ = true;
  if (c->awoken_) c->OnDestroy();
  OnComponentDestroyed(c);
  if (go) {
    auto& list = go->components_;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == c) {
        auto owned = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
        break;
      }
  }
}

}  // namespace engine
