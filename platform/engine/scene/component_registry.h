// ComponentRegistry: component types by the name scene files use ("PlayerController").
// A factory per name makes a fresh component; the reverse map (type -> name) lets the cloner
// make another of an existing component. Transform is built in: every object already has one,
// so "Transform" is registered but Create never makes one (files set the object's own).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/engine/core/component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  /// The name files use for the built-in Transform.
  static constexpr const char* TRANSFORM = "Transform";

  /// Registers T under `typeName`; registering a name again replaces it (with a warning).
  template <class T>
  static void Register(const std::string& typeName) {
    static_assert(std::is_base_of_v<Component, T>, "ComponentRegistry::Register needs a Component type");
    static_assert(std::is_default_constructible_v<T>, "a registered component needs a default constructor");
    RegisterFactory(typeName, std::type_index(typeid(T)), [] {
      std::unique_ptr<Component> made(new T());
      made->frameCalls_ = FrameCallsOf<T>();
      return made;
    });
  }
  /// Registers a factory by hand (types without a default constructor); what it makes gets
  /// every frame callback, as the type is not known at compile time.
  static void RegisterFactory(const std::string& typeName, std::type_index type, Factory factory);
  /// Forgets a type name; false when it was not registered (Transform cannot be removed).
  static bool Unregister(const std::string& typeName);

  /// A new component of the named type, or null (unknown names and "Transform").
  [[nodiscard]] static std::unique_ptr<Component> Create(const std::string& typeName);
  /// True for registered names, "Transform" included.
  [[nodiscard]] static bool IsRegistered(const std::string& typeName);
  /// The registered name of a component's type, or "" when its type is not registered.
  [[nodiscard]] static std::string NameOf(const Component& component);
};

}  // namespace engine
