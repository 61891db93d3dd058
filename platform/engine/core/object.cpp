#include "platform/engine/core/object.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/object_pool.h"
#include "platform/engine/core/object_registry.h"

namespace engine {
namespace {

// Ids start at 1, which leaves 0 for an empty WeakRef.
int64_t& NextId() {
  static int64_t next = 1;
  return next;
}

ObjectRegistry& CurrentRegistry() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Objects() : ObjectRegistry::Unowned();
}

// The engine an object belongs to: a game object's or component's own, else the current one.
Engine* EngineOf(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) return &go->engine();
  if (auto* c = dynamic_cast<Component*>(object); c && c->gameObject()) return &c->gameObject()->engine();
  return Engine::CurrentOrNull();
}

}  // namespace

// The engine runs on one thread: objects are made, found and freed on it.
Object::Object() : instanceId_(NextId()++) { CurrentRegistry().Add(this); }

Object::~Object() {
  // Null when the unowned registry was torn down first, during exit.
  if (registry_) registry_->Remove(this);
}

Object* Object::FindByInstanceID(int64_t id) { return CurrentRegistry().Find(id); }

void* Object::operator new(size_t size) { return ObjectPool::Allocate(size); }
// Deleting through the virtual destructor passes the size of the actual class, which the pool
// needs to find the block's size class.
void Object::operator delete(void* block, size_t size) { ObjectPool::Free(block, size); }

ObjectRegistry::~ObjectRegistry() {
  ObjectRegistry& unowned = Unowned();
  if (this == &unowned) {
    // The last registry has nowhere to pass its objects, so it detaches them; their destructors
    // then leave the dead map alone.
    for (auto& [id, object] : byId_) object->registry_ = nullptr;
    return;
  }
  for (auto& [id, object] : byId_) unowned.Add(object);
}

ObjectRegistry& ObjectRegistry::Unowned() {
  static ObjectRegistry unowned;
  return unowned;
}

void ObjectRegistry::Adopt(Object* object) {
  if (!object || object->registry_ == this) return;
  // Must come before Add, because Remove clears registry_.
  if (object->registry_) object->registry_->Remove(object);
  Add(object);
}

Object* ObjectRegistry::Find(int64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void ObjectRegistry::Add(Object* object) {
  byId_[object->instanceId_] = object;
  object->registry_ = this;
}

void ObjectRegistry::Remove(Object* object) {
  byId_.erase(object->instanceId_);
  object->registry_ = nullptr;
}

void Object::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  Engine* e = EngineOf(object);
  if (!e) {
    Log::Error("engine", "Destroy called with no engine running");
    return;
  }
  e->ScheduleDestroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
  if (!object) return;
  Engine* e = EngineOf(object);
  if (!e) {
    Log::Error("engine", "DestroyImmediate called with no engine running");
    return;
  }
  e->DestroyNow(object);
}

}  // namespace engine
