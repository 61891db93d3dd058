// ObjectRegistry: the live objects of one engine by instance id, so FindByInstanceID and
// WeakRef see only their own engine's objects. Ids stay unique in the whole process.
// An object joins the registry of the engine current when it is made; objects made with no
// engine running (or left over when their engine ends) sit in the process's unowned registry
// until an engine adopts them (attaching a component does).
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

class Object;

class ObjectRegistry {
 public:
  ObjectRegistry() = default;
  /// Objects still registered move to the unowned registry.
  ~ObjectRegistry();
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  /// The registry of objects that belong to no engine.
  [[nodiscard]] static ObjectRegistry& Unowned();

  /// Moves `object` here from whichever registry holds it.
  void Adopt(Object* object);
  /// The live object with this id, or null.
  [[nodiscard]] Object* Find(int64_t id) const;
  /// Number of live objects registered.
  [[nodiscard]] size_t Count() const { return byId_.size(); }

 private:
  friend class Object;
  void Add(Object* object);
  void Remove(Object* object);
  std::unordered_map<int64_t, Object*> byId_;
};

}  // namespace engine
