#include "platform/engine/core/object.h"

#include <unordered_map>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {
namespace {

int64_t& NextId() {
  static int64_t next = 1;
  return next;
}

// Every live object by instance id; the engine runs on one thread.
std::unordered_map<int64_t, Object*>& Registry() {
  static std::unordered_map<int64_t, Object*> registry;
  return registry;
}

}  // namespace

Object::Object() : instanceId_(NextId()++) { Registry()[instanceId_] = this; }

Object::~Object() { Registry().erase(instanceId_); }

Object* Object::FindByInstanceID(int64_t id) {
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second;
}

void Object::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  Engine* e = Engine::CurrentOrNull();
  if (!e) {
    Log::Error("engine", "Destroy called with no engine running");
    return;
  }
  e->ScheduleDestroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
  if (!object) return;
  Engine* e = Engine::CurrentOrNull();
  if (!e) {
    Log::Error("engine", "DestroyImmediate called with no engine running");
    return;
  }
  e->DestroyNow(object);
}

}  // namespace engine
