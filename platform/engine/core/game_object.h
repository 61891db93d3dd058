// GameObject: a named thing in a scene, with a tag, a layer, an active flag, a Transform and
// the components it owns. Objects own their children; scenes own their root objects.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/message.h"
#include "platform/engine/core/object.h"

namespace engine {

class Engine;
class Scene;
class Transform;
class GameObject;

/// Calls `fn` for every object of the current engine's scenes (persistent one last), depth first.
void ForEachGameObject(const std::function<void(GameObject*)>& fn);

class GameObject final : public Object {
 public:
  /// Creates an active object at the root of the active scene (or under `parent`).
  static GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;

  std::string name;
  /// Tag, usually "Untagged"; "MainCamera" marks the main camera.
  std::string tag = "Untagged";
  /// Layer 0..31, usually 0 ("Default").
  int layer = 0;

  [[nodiscard]] Transform* transform() const { return transform_; }
  [[nodiscard]] Scene* scene() const { return scene_; }
  /// The engine that owns this object (its frame, clock, systems and services).
  [[nodiscard]] Engine& engine() const { return *engine_; }
  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; the change cascades to children (OnEnable/OnDisable, routines end).
  void SetActive(bool active);
  [[nodiscard]] bool CompareTag(const std::string& t) const { return tag == t; }

  /// Adds a component; on an active object its Awake and OnEnable run at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    static_cast<Component*>(raw)->frameCalls_ = FrameCallsOf<T>();
    Attach(std::move(owned));
    return raw;
  }
  /// Adds an already built component (scene loaders use this); its type is not known here,
  /// so it gets every frame callback unless built by ComponentRegistry.
  Component* AddComponentInstance(std::unique_ptr<Component> component);

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or its descendants (depth first); inactive ones only when asked.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// First T on this object or its ancestors.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Calls `method` on every component of this object; false (and an error unless
  /// DontRequireReceiver) when none has it. Inactive objects receive nothing.
  bool SendMessage(const std::string& method, const MessageArg& arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  /// As SendMessage, on this object and all its active descendants.
  bool BroadcastMessage(const std::string& method, const MessageArg& arg = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);
  /// As SendMessage, on this object and its ancestors.
  bool SendMessageUpwards(const std::string& method, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

  // Hierarchy (Transform forwards here).
  [[nodiscard]] GameObject* parent() const { return parent_; }
  [[nodiscard]] std::vector<GameObject*> children() const;
  [[nodiscard]] size_t ChildCount() const { return children_.size(); }
  [[nodiscard]] GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  /// Moves this object under `newParent` (null: a root of its scene).
  void SetParent(GameObject* newParent);

  /// The active object named `name` (or a path "a/b/c") in any loaded scene, or null.
  [[nodiscard]] static GameObject* Find(const std::string& name);
  /// First active object with the tag, or null.
  [[nodiscard]] static GameObject* FindWithTag(const std::string& tag);
  [[nodiscard]] static GameObject* FindGameObjectWithTag(const std::string& tag) { return FindWithTag(tag); }
  [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  GameObject() = default;
  void Attach(std::unique_ptr<Component> component);
  bool DeliverMessage(const std::string& method, const MessageArg& arg, bool& mismatch);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  void RefreshActiveInHierarchy(bool parentActive);

  Transform* transform_ = nullptr;
  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;  // owned, in sibling order
  std::vector<std::unique_ptr<Component>> components_;
  size_t rootSlot_ = 0;  // place in its scene's root list, while a root
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
};

/// Every live T on objects of the loaded scenes (active ones unless asked), in hierarchy order.
template <class T>
[[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  ForEachGameObject([&](GameObject* go) {
    if (!go->IsAlive() || (!includeInactive && !go->activeInHierarchy())) return;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  });
  return out;
}

/// The first live T in the loaded scenes, or null.
template <class T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  ForEachGameObject([&](GameObject* go) {
    if (found || !go->IsAlive() || (!includeInactive && !go->activeInHierarchy())) return;
    found = go->GetComponent<T>();
  });
  return found;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
ComponentRefSlot FieldVisitor::MakeSlot(T*& ref) {
  ComponentRefSlot s;
  s.current = ref;
  s.typeName = typeid(T).name();
  s.assign = [&ref](Component* c) {
    if (c == nullptr) {
      ref = nullptr;
      return true;
    }
    T* t = dynamic_cast<T*>(c);
    if (!t) return false;
    ref = t;
    return true;
  };
  s.findOn = [](GameObject* o) -> Component* { return o ? o->GetComponent<T>() : nullptr; };
  return s;
}

}  // namespace engine
