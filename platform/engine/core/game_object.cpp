#include "platform/engine/core/game_object.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"

namespace engine {
namespace {

// Ownership moves to the caller before the erase, so the erase only removes an empty slot and the
// object survives. Returns null, leaving the list untouched, when the object is not in it.
std::unique_ptr<GameObject> TakeFrom(std::vector<std::unique_ptr<GameObject>>& list, GameObject* go) {
  auto it = std::find_if(list.begin(), list.end(), [go](const auto& p) { return p.get() == go; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  return owned;
}

// Takes a setter because scene_ is private: the lambda written inside SetParent may touch it, this
// free function may not.
void SetSceneRecursive(GameObject* go, Scene* scene, void (*setter)(GameObject*, Scene*)) {
  setter(go, scene);
  for (size_t i = 0; i < go->ChildCount(); ++i) SetSceneRecursive(go->GetChild(i), scene, setter);
}

}  // namespace

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  Engine& e = Engine::Current();
  std::unique_ptr<GameObject> owned(new GameObject());
  GameObject* go = owned.get();
  go->engine_ = parent ? parent->engine_ : &e;
  go->name = name;
  auto t = std::make_unique<Transform>();
  go->transform_ = t.get();
  t->gameObject_ = go;
  t->transform_ = t.get();
  t->frameCalls_ = FrameCallsOf<Transform>();
  go->components_.push_back(std::move(t));
  if (parent) {
    go->parent_ = parent;
    go->scene_ = parent->scene_;
    parent->children_.push_back(std::move(owned));
  } else {
    Scene* scene = e.ActiveScene();
    if (!scene) scene = e.PersistentScene();  // made while the engine shuts down (an OnDestroy)
    go->scene_ = scene;
    scene->AddRoot(std::move(owned));
  }
  e.OnComponentAttached(go->transform_);
  go->RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  return go;
}

// Members are destroyed in reverse order of declaration, so an object's components go before its
// children.
GameObject::~GameObject() = default;

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->transform_ = transform_;
  components_.push_back(std::move(component));
  Engine& e = *engine_;
  e.OnComponentAttached(c);
  if (activeInHierarchy_) e.ActivateComponent(c);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent. Under an inactive parent, SetActive(true) changes
  // activeSelf_ alone, and the object comes on later with its parent.
  RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyRequested_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine& e = *engine_;
  // Callbacks may add components or children: index loops on purpose.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyRequested_) continue;
    if (now) {
      e.ActivateComponent(c);
    } else {
      e.DeactivateComponent(c);
      if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllCoroutines();
    }
    if (activeInHierarchy_ != now) return;  // a callback flipped us back; that call finished the job
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActiveInHierarchy(activeInHierarchy_);
}

// Only ever sets `mismatch` to true, so callers can gather it over several objects. A handler that
// rejects the argument still counts as a receiver.
bool GameObject::DeliverMessage(const std::string& method, const MessageArg& arg, bool& mismatch) {
  if (!activeInHierarchy_) return false;
  bool received = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyRequested_) continue;
    const MessageTable::Handler* h = c->Messages().Find(method);
    if (!h) continue;
    received = true;
    if ((*h)(*c, arg) == MessageCallResult::ArgumentMismatch) mismatch = true;
  }
  return received;
}

namespace {
void ReportDelivery(const std::string& method, const std::string& objectName, bool received, bool mismatch,
                    SendMessageOptions options) {
  if (mismatch) Log::Error("engine", "SendMessage " + method + " to '" + objectName + "': argument type does not fit the handler");
  if (!received && options == SendMessageOptions::RequireReceiver)
    Log::Error("engine", "SendMessage " + method + " has no receiver! (object '" + objectName + "')");
}
}  // namespace

bool GameObject::SendMessage(const std::string& method, const MessageArg& arg, SendMessageOptions options) {
  // DeliverMessage checks this too, but returning here also keeps an inactive object from logging
  // a missing receiver.
  if (!activeInHierarchy_) return false;
  bool mismatch = false;
  bool received = DeliverMessage(method, arg, mismatch);
  ReportDelivery(method, name, received, mismatch, options);
  return received;
}

bool GameObject::BroadcastMessage(const std::string& method, const MessageArg& arg, SendMessageOptions options) {
  if (!activeInHierarchy_) return false;
  bool mismatch = false;
  bool received = false;
  // Collect first: handlers may reparent or create objects.
  std::vector<WeakRef<GameObject>> targets;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Skipping an inactive object drops its whole subtree, as its children are never pushed.
    if (!o->activeInHierarchy_) continue;
    targets.emplace_back(o);
    // Pushed last to first so they pop in sibling order: for children A and B, A and its
    // descendants come before B.
    for (size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
  }
  // An earlier handler may have changed things: a reference that has become null is skipped, and
  // DeliverMessage checks the active flag again.
  for (auto& t : targets)
    if (GameObject* o = t.Get()) received |= o->DeliverMessage(method, arg, mismatch);
  ReportDelivery(method, name, received, mismatch, options);
  return received;
}

bool GameObject::SendMessageUpwards(const std::string& method, const MessageArg& arg, SendMessageOptions options) {
  if (!activeInHierarchy_) return false;
  bool mismatch = false;
  bool received = false;
  for (GameObject* o = this; o; o = o->parent_) received |= o->DeliverMessage(method, arg, mismatch);
  ReportDelivery(method, name, received, mismatch, options);
  return received;
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  // Starts at newParent itself, so parenting an object to itself is refused too. This must precede
  // the detach, or the subtree would end up owning itself, out of reach of its scene.
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("engine", "cannot make '" + name + "' a child of its own descendant '" + newParent->name + "'");
      return;
    }
  }
  std::unique_ptr<GameObject> owned = parent_ ? TakeFrom(parent_->children_, this) : scene_->TakeRoot(this);
  if (!owned) {
    Log::Error("engine", "object '" + name + "' is not owned where it should be");
    return;
  }
  // Detaching to null keeps the object in its present scene.
  Scene* targetScene = newParent ? newParent->scene_ : scene_;
  parent_ = newParent;
  if (newParent)
    newParent->children_.push_back(std::move(owned));
  else
    targetScene->AddRoot(std::move(owned));
  if (targetScene != scene_) SetSceneRecursive(this, targetScene, [](GameObject* g, Scene* s) { g->scene_ = s; });
  // Comes last because it may run callbacks, which should find parent, owner and scene settled.
  // Moving between two active parents leaves the flag as it was and triggers none.
  RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

namespace {

GameObject* FindIn(GameObject* go, const std::string& name) {
  if (!go->activeInHierarchy() || !go->IsAlive()) return nullptr;
  if (go->name == name) return go;
  for (size_t i = 0; i < go->ChildCount(); ++i)
    if (GameObject* f = FindIn(go->GetChild(i), name)) return f;
  return nullptr;
}

std::vector<Scene*> AllScenes() {
  Engine& e = Engine::Current();
  std::vector<Scene*> scenes = e.LoadedScenes();
  scenes.push_back(e.PersistentScene());
  return scenes;
}

}  // namespace

void ForEachGameObject(const std::function<void(GameObject*)>& fn) { Engine::Current().ForEachObject(fn); }

GameObject* GameObject::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  size_t slash = name.find('/');
  if (slash == std::string::npos) {
    for (Scene* s : AllScenes())
      for (GameObject* root : s->GetRootGameObjects())
        if (GameObject* f = FindIn(root, name)) return f;
    return nullptr;
  }
  // A path: "/root/child" starts at a root; "a/b" starts at any object named a.
  bool fromRoot = slash == 0;
  // For "/root/child" the second slash is at 5, so first is substr(1, 4) = "root" and rest is
  // "child". For "a/b/c" they are "a" and "b/c".
  std::string first = fromRoot ? name.substr(1, name.find('/', 1) - 1) : name.substr(0, slash);
  std::string rest = name.substr(name.find('/', fromRoot ? 1 : 0) + 1);
  GameObject* found = nullptr;
  Engine::Current().ForEachObject([&](GameObject* go) {
    // The walk cannot be stopped from here, so later visits return at once after a hit. If one
    // object named `first` lacks the rest of the path, the next one is tried.
    if (found || go->name != first || !go->activeInHierarchy()) return;
    if (fromRoot && go->parent()) return;
    Transform* t = go->transform()->Find(rest);
    if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
  });
  return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  Engine::Current().ForEachObject([&](GameObject* go) {
    if (!found && go->activeInHierarchy() && go->IsAlive() && go->tag == tag) found = go;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Engine::Current().ForEachObject([&](GameObject* go) {
    if (go->activeInHierarchy() && go->IsAlive() && go->tag == tag) out.push_back(go);
  });
  return out;
}

}  // namespace engine
