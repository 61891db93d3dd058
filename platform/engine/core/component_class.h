// ComponentClass: what GetComponent<T> knows about a component's class, so finding a
// component by type costs a table read instead of a dynamic_cast per component.
//
// Every type asked for (T in GetComponent<T>, a base class or the class itself) gets a small
// number on its first use. Each concrete component class keeps one answer per number: is a
// component of this class a T? The first question of a kind is answered by a dynamic_cast on
// the component asked about and kept, so a class found by a base type (a Collider by
// Collider, a StandaloneInputModule by BaseInputModule) is found as before, whatever the
// depth of its inheritance. The tables live as long as the process (classes do too).
//
// Depends on: nothing but the standard library.
#pragma once
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class ComponentClass {
 public:
  /// The record of the concrete class `type` (made on first use).
  [[nodiscard]] static const ComponentClass* For(const std::type_info& type);

  /// The number of the type asked for, T (given on first use, never reused).
  template <class T>
  [[nodiscard]] static uint32_t QueryIndex() {
    static const uint32_t index = NextQueryIndex();
    return index;
  }

  /// Kept answer for query `index`: 1 is-a, 0 is not, -1 not known yet.
  [[nodiscard]] int8_t Known(uint32_t index) const { return index < isA_.size() ? isA_[index] : int8_t{-1}; }
  /// Keeps the answer for query `index`.
  void Keep(uint32_t index, bool isA) const;

 private:
  static uint32_t NextQueryIndex();
  mutable std::vector<int8_t> isA_;
};

}  // namespace engine
