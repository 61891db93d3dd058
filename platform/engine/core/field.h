// Fields: the named, typed values of a component that scene files set and clones copy.
// A component lists them in VisitFields; loaders, writers and the cloner are FieldVisitors.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/message.h"

namespace engine {

class GameObject;
class Component;

/// A reference field to a component of some type T, seen without knowing T.
struct ComponentRefSlot {
  Component* current = nullptr;                      ///< value now (for writers)
  const char* typeName = "";                         ///< readable type name
  std::function<bool(Component*)> assign;            ///< sets the field if the component is a T
  std::function<Component*(GameObject*)> findOn;     ///< the first T on an object
};

/// A list field of elements that have their own fields.
struct StructListSlot {
  size_t size = 0;
  std::function<void(size_t)> resize;
  std::function<void(size_t, class FieldVisitor&)> visitElement;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, double& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vector2& v) = 0;
  virtual void Field(const char* name, Vector3& v) = 0;
  virtual void Field(const char* name, Vector4& v) = 0;
  virtual void Field(const char* name, Quaternion& v) = 0;
  virtual void Field(const char* name, Color& v) = 0;
  virtual void Field(const char* name, Rect& v) = 0;
  virtual void Field(const char* name, std::vector<int>& v) = 0;
  virtual void Field(const char* name, std::vector<float>& v) = 0;
  virtual void Field(const char* name, std::vector<std::string>& v) = 0;
  virtual void Field(const char* name, std::vector<Vector3>& v) = 0;
  virtual void Field(const char* name, GameObject*& v) = 0;
  virtual void Field(const char* name, std::vector<GameObject*>& v) = 0;
  virtual void Field(const char* name, SceneEvent& v) = 0;
  /// An enumeration stored as its int value; `names` (optional) lets files use names.
  virtual void EnumField(const char* name, int& v, const std::vector<std::string>& names) = 0;
  virtual void ComponentRef(const char* name, ComponentRefSlot& slot) = 0;
  virtual void ComponentRefList(const char* name, std::vector<ComponentRefSlot>& slots,
                                const std::function<ComponentRefSlot()>& makeSlot,
                                const std::function<void(const std::vector<Component*>&)>& store) = 0;
  virtual void StructList(const char* name, StructListSlot& slot) = 0;
  virtual void Struct(const char* name, const std::function<void(FieldVisitor&)>& visit) = 0;

  /// Enumerations by value (int in files, or a name when `names` is given).
  template <class E>
    requires std::is_enum_v<E>
  void Field(const char* name, E& e, const std::vector<std::string>& names = {}) {
    int v = static_cast<int>(e);
    EnumField(name, v, names);
    e = static_cast<E>(v);
  }

  /// A reference to a component of type T (in files: "#objectId" or "#objectId:Type").
  template <class T>
    requires std::is_base_of_v<Component, T>
  void Field(const char* name, T*& ref) {
    ComponentRefSlot slot = MakeSlot<T>(ref);
    ComponentRef(name, slot);
  }

  /// A list of references to components of type T.
  template <class T>
    requires std::is_base_of_v<Component, T>
  void Field(const char* name, std::vector<T*>& refs) {
    std::vector<ComponentRefSlot> slots;
    for (T*& r : refs) slots.push_back(MakeSlot<T>(r));
    ComponentRefList(
        name, slots, [] { T* dummy = nullptr; return MakeSlotDetached<T>(dummy); },
        [&refs](const std::vector<Component*>& values) {
          refs.clear();
          for (Component* c : values) refs.push_back(dynamic_cast<T*>(c));
        });
  }

  /// A reference the component cannot do without, read like Field. Once a scene or prefab
  /// is built and wired, the loader reports every required reference still null (naming
  /// the scene, the object's path, the component and the field) and leaves that component
  /// (a Behaviour) disabled. For an object (`GameObject*`) or a component (`T*`).
  template <class T>
  void Required(const char* name, T*& ref) {
    Field(name, ref);
    RequiredReference(name, ref != nullptr);
  }

  /// Told by Required, after the field was visited, whether it is set. Only the loader's
  /// check listens; other visitors ignore it.
  virtual void RequiredReference(const char* /*name*/, bool /*set*/) {}

  /// A list of plain structs that have a `void VisitFields(FieldVisitor&)` member.
  template <class S>
    requires requires(S s, FieldVisitor& v) { s.VisitFields(v); }
  void Field(const char* name, std::vector<S>& list) {
    StructListSlot slot;
    slot.size = list.size();
    slot.resize = [&list](size_t n) { list.resize(n); };
    slot.visitElement = [&list](size_t i, FieldVisitor& v) { list[i].VisitFields(v); };
    StructList(name, slot);
  }

 private:
  template <class T>
  static ComponentRefSlot MakeSlot(T*& ref);
  template <class T>
  static ComponentRefSlot MakeSlotDetached(T*& ref) {
    ComponentRefSlot s = MakeSlot<T>(ref);
    s.assign = [](Component* c) { return c == nullptr || dynamic_cast<T*>(c) != nullptr; };
    return s;
  }
};

}  // namespace engine
