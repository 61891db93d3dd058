// SceneRef: how a test fixture holds a scene object or component across frames. A scene
// load, a Destroy or a new engine frees the target; a raw pointer kept by the fixture then
// crashes the whole test program, while this handle fails only the test that used it, with
// a message that names the member. It reads like the pointer it replaces: assign a T*,
// use ->, pass it where a T* is taken, compare it with null.
// Unset (null) reads as null; "->" on it, or any use of a freed target, fails the test.
// Depends on: engine core (WeakRef), GoogleTest.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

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
  SceneRef(T* target) : ref_(target), set_(target != nullptr) {}  // NOLINT: implicit, as a pointer is
  SceneRef(const SceneRef& other) : ref_(other.ref_), set_(other.set_) {}
  /// Takes the other's target and keeps this member's name.
  SceneRef& operator=(const SceneRef& other) {
    ref_ = other.ref_;
    set_ = other.set_;
    return *this;
  }
  SceneRef& operator=(T* target) {
    ref_ = target;
    set_ = target != nullptr;
    return *this;
  }

  /// The target, or null when unset. A target freed since it was set fails the test.
  [[nodiscard]] T* get() const {
    if (!set_) return nullptr;
    if (T* live = ref_.Get()) return live;
    Fail("was freed (its scene was unloaded, it was destroyed, or the engine was replaced) before this use");
  }
  /// The target; unset or freed fails the test instead of reading through null or freed memory.
  T* operator->() const { return Required(); }
  T& operator*() const { return *Required(); }
  operator T*() const { return get(); }  // NOLINT: implicit, so the tests read as with a pointer

  /// True when a target was set and has been freed since; never fails.
  [[nodiscard]] bool Freed() const { return set_ && !ref_.Get(); }
  /// True when a target was set and still exists; never fails.
  [[nodiscard]] bool Alive() const { return set_ && ref_.Get() != nullptr; }
  /// Forgets the target.
  void reset() { *this = nullptr; }

  /// The name failure messages give this reference.
  [[nodiscard]] const char* name() const { return name_; }

 private:
  T* Required() const {
    T* p = get();
    if (!p) Fail("was never set (null) at this use");
    return p;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    const std::string message = std::string("the fixture's scene reference `") + name_ + "` " + what;
    ADD_FAILURE() << message;
    throw SceneRefGone(message);
  }

  engine::WeakRef<T> ref_;
  bool set_ = false;
  const char* name_ = "(unnamed)";
};

/// What GoogleTest prints for a reference in a failed check, without using its target.
template <class T>
void PrintTo(const SceneRef<T>& ref, std::ostream* os) {
  *os << "SceneRef `" << ref.name() << "` (" << (ref.Alive() ? "alive" : ref.Freed() ? "freed" : "unset") << ")";
}

}  // namespace veyra_test
