// Object: the base of everything that lives in a scene (game objects and components).
// Each has an instance id; WeakRef finds out whether an object still exists, so code that
// keeps a pointer across frames can tell a destroyed object from a live one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace engine {

class ObjectRegistry;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique while the process runs; never reused.
  [[nodiscard]] int64_t GetInstanceID() const { return instanceId_; }
  /// True while the object exists and is not marked for destruction.
  [[nodiscard]] bool IsAlive() const { return !destroyRequested_; }

  /// Destroys the object at the end of the frame (or after `delaySeconds` of game time).
  static void Destroy(Object* object, float delaySeconds = 0);
  /// Destroys the object now. Never call it on an object whose code is running.
  static void DestroyImmediate(Object* object);
  /// Object of the current engine registered under an instance id, or null if it no longer exists.
  [[nodiscard]] static Object* FindByInstanceID(int64_t id);

  // Objects live in the engine's pools (object_pool.h); over-aligned types use the heap.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);
  static void* operator new(size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* block, size_t size, std::align_val_t align) { ::operator delete(block, size, align); }

 private:
  friend class ObjectRegistry;
  int64_t instanceId_;
  ObjectRegistry* registry_ = nullptr;  // the one that lists this object

 protected:
  friend class Engine;
  friend class GameObject;
  // Last, so a subclass's first small fields share its padding (a component's flags sit in
  // the first cache line beside the vtable pointer, and the component stays small).
  bool destroyRequested_ = false;
};

/// A pointer that knows when its object has been destroyed.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object) : ptr_(object), id_(object ? object->GetInstanceID() : 0) {}  // NOLINT: implicit on purpose
  /// The object, or null once it has been destroyed.
  [[nodiscard]] T* Get() const {
    if (!ptr_) return nullptr;
    Object* live = Object::FindByInstanceID(id_);
    return live && live->IsAlive() ? ptr_ : nullptr;
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const WeakRef& o) const { return ptr_ == o.ptr_ && id_ == o.id_; }

 private:
  T* ptr_ = nullptr;
  int64_t id_ = 0;
};

}  // namespace engine
