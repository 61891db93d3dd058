/*
 * Keeps two process-wide tables, name to factory and class to name, so that scene files can create
 * components by name and the cloner can find the name of an existing one. Registration writes both
 * tables; Create reads the first and NameOf the second. Transform is handled by special cases and
 * is refused as a table entry. The tables have no lock, so lookups must not overlap with a
 * registration on another thread.
 */
#include "platform/engine/scene/component_registry.h"

#include <unordered_map>

#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"

namespace engine {
namespace {

struct Entry {
  std::type_index type;
  ComponentRegistry::Factory factory;
};

struct Tables {
  std::unordered_map<std::string, Entry> byName;
  std::unordered_map<std::type_index, std::string> byType;
};

// Types register once at start-up, from the main thread.
Tables& Registry() {
  // Built on first use, so registering from a static initialiser in another source file finds the
  // tables ready.
  static Tables tables;
  return tables;
}

}  // namespace

void ComponentRegistry::RegisterFactory(const std::string& typeName, std::type_index type, Factory factory) {
  if (typeName.empty() || typeName == TRANSFORM || !factory) {
    Log::Error("scene", "cannot register component type '" + typeName + "'");
    return;
  }
  Tables& t = Registry();
  auto old = t.byName.find(typeName);
  if (old != t.byName.end()) {
    if (old->second.type != type) Log::Warning("scene", "component type '" + typeName + "' registered again with another class");
    t.byType.erase(old->second.type);
    t.byName.erase(old);
  }
  t.byName.emplace(typeName, Entry{type, std::move(factory)});
  // When one class is registered under two names, NameOf gives the later one.
  t.byType[type] = typeName;
}

bool ComponentRegistry::Unregister(const std::string& typeName) {
  Tables& t = Registry();
  auto it = t.byName.find(typeName);
  if (it == t.byName.end()) return false;
  // The reverse entry may belong to a newer name of the same class; it is then left alone, so
  // NameOf keeps working for that name.
  auto back = t.byType.find(it->second.type);
  if (back != t.byType.end() && back->second == typeName) t.byType.erase(back);
  t.byName.erase(it);
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
  Tables& t = Registry();
  auto it = t.byName.find(typeName);
  if (it == t.byName.end()) return nullptr;
  return it->second.factory();
}

bool ComponentRegistry::IsRegistered(const std::string& typeName) {
  return typeName == TRANSFORM || Registry().byName.count(typeName) > 0;
}

std::string ComponentRegistry::NameOf(const Component& component) {
  if (dynamic_cast<const Transform*>(&component)) return TRANSFORM;
  Tables& t = Registry();
  // typeid gives the object's dynamic class, so a subclass of a registered class has no name
  // unless it is registered itself.
  auto it = t.byType.find(std::type_index(typeid(component)));
  return it == t.byType.end() ? std::string() : it->second;
}

}  // namespace engine
