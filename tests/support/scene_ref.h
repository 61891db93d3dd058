// SceneRef: how a test fixture holds a scene object or component across frames. A scene
// load, a Destroy or a new engine frees the target; a raw pointer kept by the fixture then
// crashes the whole test program, while this handle fails only the test that used it, with
// a message that names the member. It reads like the pointer it replaces: assign a T*,
// use ->, pass it where a T* is taken, compare it with null.
// Unset (null) reads as null; "->" on it, or any use of a freed target, fails the test.
// Like the engine's WeakRef it finds its target by instance id, but a target marked for
// destruction still answers until it is freed, as the raw pointer did: a test may read it
// from the target's own OnDestroy.
// Depends on: engine core (Object instance ids), GoogleTest.
#pragma once
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/engine/core/object.h"

namespace veyra_test {

/// Ends a test that reached a freed or unset fixture reference; GoogleTest reports it as
/// a failure of that test (after the failure recorded with the member's name).
class SceneRefGone : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class SceneRef {
 public:
  SceneRef() = default;
  /// An unset reference named `name` in failure messages (the fixture member's name).
  explicit SceneRef(const char* name) : name_(name) {}
  SceneRef(T* target) : ptr_(target), id_(target ? target->GetInstanceID() : 0) {}  // NOLINT: implicit, as a pointer is
  SceneRef(std::nullptr_t) {}  // NOLINT: implicit, as a pointer is
  SceneRef(const SceneRef& other) : ptr_(other.ptr_), id_(other.id_) {}
  /// Takes the other's target and keeps this member's name.
  SceneRef& operator=(const SceneRef& other) {
    ptr_ = other.ptr_;
    id_ = other.id_;
    return *this;
  }
  SceneRef& operator=(T* target) {
    ptr_ = target;
    id_ = target ? target->GetInstanceID() : 0;
    return *this;
  }

  /// The target, or null when unset. A target freed since it was set fails the test.
  [[nodiscard]] T* get() const {
    if (!ptr_) return nullptr;
    if (Exists()) return ptr_;
    Fail("was freed (its scene was unloaded, it was destroyed, or the engine was replaced) before this use");
  }
  /// The target; unset or freed fails the test instead of reading through null or freed memory.
  T* operator->() const { return Required(); }
  T& operator*() const { return *Required(); }
  operator T*() const { return get(); }  // NOLINT: implicit, so the tests read as with a pointer

  /// True when a target was set and has been freed since; never fails.
  [[nodiscard]] bool Freed() const { return ptr_ && !Exists(); }
  /// True when a target was set and still exists; never fails.
  [[nodiscard]] bool Alive() const { return ptr_ && Exists(); }
  /// Forgets the target.
  void reset() { *this = nullptr; }

  /// The name failure messages give this reference.
  [[nodiscard]] const char* name() const { return name_; }

 private:
  // Ids are never reused, so a live object under the id is the target itself.
  [[nodiscard]] bool Exists() const {
    return engine::Object::FindByInstanceID(id_) == static_cast<const engine::Object*>(ptr_);
  }
  T* Required() const {
    T* p = get();
    if (!p) Fail("was never set (null) at this use");
    return p;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    const std::string message =
        std::string("the fixture's scene reference `") + name_ + "` " + what + " (a reference to a " + TypeName() + ")";
    ADD_FAILURE() << message;
    throw SceneRefGone(message);
  }

  static std::string TypeName() {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : typeid(T).name();
    std::free(readable);
    return out;
  }

  T* ptr_ = nullptr;
  int64_t id_ = 0;
  const char* name_ = "(unnamed)";
};

/// What GoogleTest prints for a reference in a failed check, without using its target.
template <class T>
void PrintTo(const SceneRef<T>& ref, std::ostream* os) {
  *os << "SceneRef `" << ref.name() << "` (" << (ref.Alive() ? "alive" : ref.Freed() ? "freed" : "unset") << ")";
}

}  // namespace veyra_test
