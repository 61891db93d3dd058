// The scene builder: parses a scene or prefab document, builds its objects a few at a
// time, then parents, wires and activates them, and reports required references left unset.
#include "platform/engine/scene/scene_builder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_json_internal.h"
#include "platform/engine/scene/scene_reader.h"

namespace engine {

using namespace scene_json;

namespace {

constexpr int MAX_PREFAB_DEPTH = 8;

// Ids of one file (a scene, or one prefab instance: a prefab's ids are its own).
class Scope final : public RefResolver {
 public:
  std::unordered_map<std::string, GameObject*> ids;
  bool Resolve(const std::string& text, RefTarget& out, std::string& why) const override {
    std::string id, type;
    if (!SplitRef(text, id, type)) {
      why = "expected a reference \"#id\" or \"#id:Type\", got \"" + Excerpt(text) + "\"";
      return false;
    }
    auto it = ids.find(id);
    if (it == ids.end() || !it->second || !it->second->IsAlive()) {
      why = "unknown object id '" + Excerpt(id) + "'";
      return false;
    }
    out.object = it->second;
    out.typeName = type;
    return true;
  }
};

// ---------------------------------------------------------------- required references

// Visits a wired component's fields and collects the names of required references still
// null ("player", "tuning.focus", "waves[1].spawn").
class RequiredCheck final : public FieldVisitor {
 public:
  std::vector<std::string> missing;

  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  void Field(const char*, double&) override {}
  void Field(const char*, std::string&) override {}
  void Field(const char*, Vector2&) override {}
  void Field(const char*, Vector3&) override {}
  void Field(const char*, Vector4&) override {}
  void Field(const char*, Quaternion&) override {}
  void Field(const char*, Color&) override {}
  void Field(const char*, Rect&) override {}
  void Field(const char*, std::vector<int>&) override {}
  void Field(const char*, std::vector<float>&) override {}
  void Field(const char*, std::vector<std::string>&) override {}
  void Field(const char*, std::vector<Vector3>&) override {}
  void Field(const char*, GameObject*&) override {}
  void Field(const char*, std::vector<GameObject*>&) override {}
  void Field(const char*, SceneEvent&) override {}
  void EnumField(const char*, int&, const std::vector<std::string>&) override {}
  void ComponentRef(const char*, ComponentRefSlot&) override {}
  void ComponentRefList(const char*, std::vector<ComponentRefSlot>&, const std::function<ComponentRefSlot()>&,
                        const std::function<void(const std::vector<Component*>&)>&) override {}
  void StructList(const char* name, StructListSlot& slot) override {
    for (size_t i = 0; i < slot.size; ++i) {
      Nested n(prefix_, std::string(name) + "[" + std::to_string(i) + "].");
      slot.visitElement(i, *this);
    }
  }
  void Struct(const char* name, const std::function<void(FieldVisitor&)>& visit) override {
    Nested n(prefix_, std::string(name) + ".");
    visit(*this);
  }
  void RequiredReference(const char* name, bool set) override {
    if (!set) missing.push_back(prefix_ + name);
  }

 private:
  struct Nested {
    Nested(std::string& prefix, const std::string& part) : prefix_(prefix), saved_(prefix) { prefix += part; }
    ~Nested() { prefix_ = saved_; }
    std::string& prefix_;
    std::string saved_;
  };
  std::string prefix_;
};

// "Player/Main Camera": the object's names from its root down.
std::string ObjectPath(const GameObject* go) {
  std::string path = go->name;
  for (const GameObject* p = go->parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

// ---------------------------------------------------------------- helpers

// Objects made for a build go to its scene: GameObject::Create puts roots in the active one.
class ActiveSceneSwap {
 public:
  ActiveSceneSwap(Engine& e, Scene* scene) : engine_(e), previous_(e.ActiveScene()) {
    if (scene) e.SetActiveScene(scene);
  }
  ~ActiveSceneSwap() { engine_.SetActiveScene(previous_); }

 private:
  Engine& engine_;
  Scene* previous_;
};

bool Alive(GameObject* go, int64_t id) { return Object::FindByInstanceID(id) == go && go->IsAlive(); }

const char* const OBJECT_KEYS[] = {"id",       "name",          "tag",      "layer",    "active",
                                   "position", "rotation",      "scale",    "localPosition",
                                   "localEulerAngles", "localScale", "components", "children",
                                   "parent",   "prefab"};

bool IsObjectKey(const std::string& k) {
  for (const char* o : OBJECT_KEYS)
    if (k == o) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- builder

struct SceneBuilder::Impl {
  struct Task {
    const json* node;
    int parent;  // task index, -1 for a root
    std::string key;
  };
  struct ComponentRecord {
    Component* component;
    int64_t id;
    const json* node;
    const Scope* scope;
    const std::string* file;
    std::string prefix;
  };
  struct ParentLink {
    GameObject* object;
    int64_t id;
    std::string ref;
    const Scope* scope;
    const std::string* file;
    std::string key;
  };
  struct Held {
    GameObject* object;
    int64_t id;
    bool wanted;
  };

  std::string path;
  std::string name;
  json ownDoc;
  const json* doc = nullptr;
  std::vector<std::shared_ptr<const Prefab>> prefabs;  // keeps the prefab documents alive
  std::vector<Task> tasks;
  std::vector<GameObject*> built;  // per task (null when the entry failed)
  std::vector<std::unique_ptr<Scope>> scopes;
  std::vector<std::unique_ptr<std::string>> files;  // stable file names for records
  std::vector<ComponentRecord> components;
  std::vector<ParentLink> parents;
  std::vector<Held> held;  // built roots, held inactive until Activate
  std::unordered_map<GameObject*, size_t> heldIndex;  // place in `held`, so lookups stay one step
  ErrorSink errors;
  int prefabDepth = 0;
  bool activated = false;
  bool renameRootAsClone = false;

  const std::string* FileName(const std::string& f) {
    for (auto& s : files)
      if (*s == f) return s.get();
    files.push_back(std::make_unique<std::string>(f));
    return files.back().get();
  }

  bool ParseDocument(const std::string& text, const std::string& file) {
    path = file;
    name = BuildList::NameFromPath(file);
    std::string why;
    if (!ParseJson(text, ownDoc, why, SceneJsonOptions())) {
      errors.Add(file, "", why);
      return false;
    }
    return UseDocument(ownDoc, file, /*single root*/ false);
  }

  bool UseDocument(const json& d, const std::string& file, bool prefab) {
    path = file;
    if (name.empty()) name = BuildList::NameFromPath(file);
    if (!d.is_object()) {
      errors.Add(file, "", "expected an object with \"name\" and \"objects\"");
      return false;
    }
    for (auto it = d.begin(); it != d.end(); ++it)
      if (it.key() != "name" && it.key() != "objects") errors.Add(file, Excerpt(it.key()), "unknown key");
    auto n = d.find("name");
    if (n != d.end()) {
      if (n->is_string()) name = n->get<std::string>();
      else errors.Add(file, "name", "expected a string");
    }
    auto objects = d.find("objects");
    if (objects != d.end() && !objects->is_array()) {
      errors.Add(file, "objects", "expected an array of objects");
      return false;
    }
    doc = &d;
    scopes.clear();
    scopes.push_back(std::make_unique<Scope>());
    if (objects == d.end()) return true;
    if (prefab && objects->size() != 1) {
      if (objects->empty()) {
        errors.Add(file, "objects", "a prefab needs one root object");
        return false;
      }
      errors.Add(file, "objects", "a prefab has one root object; the others are ignored");
    }
    Flatten(*objects, "objects", prefab ? 1 : objects->size(), tasks);
    return true;
  }

  // The first `count` entries of `list` and all their children, parents before children in
  // file order. A loop with its own stack, not recursion: the depth is the file's to choose.
  static void Flatten(const json& list, const std::string& key, size_t count, std::vector<Task>& out) {
    struct Level {
      const json* list;
      size_t next, count;
      int parent;
      std::string key;
    };
    std::vector<Level> levels;
    levels.push_back({&list, 0, count, -1, key});
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.next == level.count) {
        levels.pop_back();
        continue;
      }
      const size_t i = level.next++;
      const json& e = (*level.list)[i];
      std::string k = level.key + "[" + std::to_string(i) + "]";
      const int index = static_cast<int>(out.size());
      out.push_back({&e, level.parent, k});
      if (!e.is_object()) continue;
      auto children = e.find("children");
      if (children != e.end() && children->is_array())
        levels.push_back({&*children, 0, children->size(), index, k + ".children"});  // `level` is not used after this
    }
  }

  // Builds a flattened tree under `parent`; null when its root failed. Entries whose parent
  // failed are skipped (the error was given there).
  GameObject* BuildTasks(const std::vector<Task>& list, GameObject* parent, Scope* scope, const std::string* file) {
    std::vector<GameObject*> made(list.size(), nullptr);
    for (size_t i = 0; i < list.size(); ++i) {
      const Task& t = list[i];
      GameObject* p = t.parent >= 0 ? made[static_cast<size_t>(t.parent)] : parent;
      if (t.parent >= 0 && !p) continue;
      made[i] = BuildEntry(*t.node, p, scope, file, t.key);
    }
    return made.empty() ? nullptr : made.front();
  }

  bool BuildSome(Scene* scene, size_t count) {
    Engine& e = Engine::Current();
    e.BeginDeferredActivation();
    {
      ActiveSceneSwap swap(e, scene);
      for (; count > 0 && built.size() < tasks.size(); --count) {
        const Task& t = tasks[built.size()];
        GameObject* parent = t.parent >= 0 ? built[static_cast<size_t>(t.parent)] : nullptr;
        if (t.parent >= 0 && !parent) {
          built.push_back(nullptr);  // its parent failed; the error was given there
          continue;
        }
        built.push_back(BuildEntry(*t.node, parent, scopes.front().get(), FileName(path), t.key));
      }
    }
    e.EndDeferredActivation();
    return built.size() >= tasks.size();
  }

  GameObject* CreateObject(const std::string& objectName, GameObject* parent, bool active) {
    GameObject* go = GameObject::Create(objectName, parent);
    if (!parent) {
      go->SetActive(false);
      heldIndex[go] = held.size();
      held.push_back({go, go->GetInstanceID(), active});
    } else if (!active) {
      go->SetActive(false);
    }
    return go;
  }

  void SetWantedActive(GameObject* go, bool active) {
    if (auto it = heldIndex.find(go); it != heldIndex.end()) {
      held[it->second].wanted = active;
      return;
    }
    go->SetActive(active);
  }

  // One object entry; its children are entries of their own (see Flatten).
  GameObject* BuildEntry(const json& node, GameObject* parent, Scope* scope, const std::string* file,
                         const std::string& key) {
    if (!node.is_object()) {
      errors.Add(*file, key, "expected an object");
      return nullptr;
    }
    for (auto it = node.begin(); it != node.end(); ++it)
      if (!IsObjectKey(it.key())) errors.Add(*file, key + "." + Excerpt(it.key()), "unknown key");

    bool active = true;
    bool hasActive = false;
    if (auto a = node.find("active"); a != node.end()) {
      if (a->is_boolean()) {
        active = a->get<bool>();
        hasActive = true;
      } else {
        errors.Add(*file, key + ".active", "expected true or false");
      }
    }
    std::string objectName;
    bool hasName = false;
    if (auto n = node.find("name"); n != node.end()) {
      if (n->is_string()) {
        objectName = n->get<std::string>();
        hasName = true;
      } else {
        errors.Add(*file, key + ".name", "expected a string");
      }
    }

    const bool instance = node.contains("prefab");
    GameObject* go = nullptr;
    if (instance) {
      go = BuildPrefabInstance(node["prefab"], parent, file, key);
      if (!go) return nullptr;
      if (hasActive) SetWantedActive(go, active);
      if (hasName) go->name = objectName;
    } else {
      go = CreateObject(hasName ? objectName : "GameObject", parent, active);
    }

    if (auto t = node.find("tag"); t != node.end()) {
      if (t->is_string()) go->tag = t->get<std::string>();
      else errors.Add(*file, key + ".tag", "expected a string");
    }
    if (auto l = node.find("layer"); l != node.end()) {
      int layer = -1;
      if (l->is_string()) {
        layer = LayerMask::NameToLayer(l->get<std::string>());
        if (layer < 0) errors.Add(*file, key + ".layer", "unknown layer '" + Excerpt(l->get<std::string>()) + "'");
      } else if (!ReadInt(*l, layer) || layer < 0 || layer > 31) {
        layer = -1;
        errors.Add(*file, key + ".layer", "expected a layer number 0..31 or a layer name");
      }
      if (layer >= 0) go->layer = layer;
    }
    ReadPose(node, go, file, key);

    if (auto id = node.find("id"); id != node.end()) {
      if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
        errors.Add(*file, key + ".id", "expected a string");
      } else if (!scope->ids.emplace(id->get<std::string>(), go).second) {
        errors.Add(*file, key + ".id", "duplicate id '" + Excerpt(id->get<std::string>()) + "'");
      }
    }
    if (auto p = node.find("parent"); p != node.end()) {
      if (p->is_string())
        parents.push_back({go, go->GetInstanceID(), p->get<std::string>(), scope, file, key + ".parent"});
      else
        errors.Add(*file, key + ".parent", REF_EXPECTED);
    }
    if (auto cs = node.find("components"); cs != node.end()) {
      if (!cs->is_array()) {
        errors.Add(*file, key + ".components", "expected an array of components");
      } else {
        for (size_t i = 0; i < cs->size(); ++i)
          BuildComponent((*cs)[i], go, scope, file, key + ".components[" + std::to_string(i) + "]", instance);
      }
    }
    if (auto ch = node.find("children"); ch != node.end() && !ch->is_array())
      errors.Add(*file, key + ".children", "expected an array of objects");
    return go;
  }

  void ReadPose(const json& node, GameObject* go, const std::string* file, const std::string& key) {
    Transform* t = go->transform();
    float f[4];
    for (const char* k : {"position", "localPosition"})
      if (auto p = node.find(k); p != node.end()) {
        if (ReadFloats(*p, f, 3)) t->set_localPosition({f[0], f[1], f[2]});
        else errors.Add(*file, key + "." + k, "expected an array of 3 numbers");
      }
    for (const char* k : {"rotation", "localEulerAngles"})
      if (auto r = node.find(k); r != node.end()) {
        Quaternion q;
        if (ReadQuaternion(*r, q)) t->set_localRotation(q);
        else errors.Add(*file, key + "." + k, "expected Euler angles [x, y, z] in degrees");
      }
    for (const char* k : {"scale", "localScale"})
      if (auto s = node.find(k); s != node.end()) {
        if (ReadFloats(*s, f, 3)) t->set_localScale({f[0], f[1], f[2]});
        else if (s->is_number()) t->set_localScale(Vector3::one() * s->get<float>());
        else errors.Add(*file, key + "." + k, "expected an array of 3 numbers");
      }
  }

  GameObject* BuildPrefabInstance(const json& ref, GameObject* parent, const std::string* file, const std::string& key) {
    if (!ref.is_string()) {
      errors.Add(*file, key + ".prefab", "expected a prefab path");
      return nullptr;
    }
    if (prefabDepth >= MAX_PREFAB_DEPTH) {
      errors.Add(*file, key + ".prefab", "prefabs nest too deeply (a prefab that contains itself?)");
      return nullptr;
    }
    std::shared_ptr<const Prefab> prefab = Resources::LoadPrefab(ref.get<std::string>());
    if (!prefab) {
      errors.Add(*file, key + ".prefab", "cannot load prefab '" + Excerpt(ref.get<std::string>()) + "'");
      return nullptr;
    }
    prefabs.push_back(prefab);
    scopes.push_back(std::make_unique<Scope>());
    Scope* inner = scopes.back().get();
    std::vector<Task> tree;
    Flatten(prefab->impl().doc["objects"], "objects", 1, tree);
    ++prefabDepth;
    GameObject* root = BuildTasks(tree, parent, inner, FileName(prefab->path()));
    --prefabDepth;
    return root;
  }

  void BuildComponent(const json& c, GameObject* go, Scope* scope, const std::string* file, const std::string& key,
                      bool overrideExisting) {
    if (!c.is_object()) {
      errors.Add(*file, key, "expected a component object with a \"type\"");
      return;
    }
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string() || typeIt->get_ref<const std::string&>().empty()) {
      errors.Add(*file, key + ".type", "expected a component type name");
      return;
    }
    const std::string type = typeIt->get<std::string>();
    Component* target = nullptr;
    std::unique_ptr<Component> owned;
    if (type == ComponentRegistry::TRANSFORM) {
      target = go->transform();
    } else if (overrideExisting && (target = FindByTypeName(go, type)) != nullptr) {
      // A prefab instance entry naming a component the prefab has: its fields override.
    } else if (!ComponentRegistry::IsRegistered(type)) {
      errors.Add(*file, key + ".type", "unknown component type '" + Excerpt(type) + "'");
      return;
    } else {
      owned = ComponentRegistry::Create(type);
      target = owned.get();
    }
    if (auto en = c.find("enabled"); en != c.end()) {
      auto* b = dynamic_cast<Behaviour*>(target);
      if (!en->is_boolean()) errors.Add(*file, key + ".enabled", "expected true or false");
      else if (!b) errors.Add(*file, key + ".enabled", "'" + type + "' cannot be disabled");
      else b->set_enabled(en->get<bool>());
    }
    ReadContext ctx{file, &errors, scope};
    JsonFieldReader reader(c, ReadMode::Values, ctx, key + ".");
    reader.Reserve("type");
    target->VisitFields(reader);
    reader.ReportUnknownKeys({"type", "enabled"}, "'" + type + "'");
    if (owned) go->AddComponentInstance(std::move(owned));
    components.push_back({target, target->GetInstanceID(), &c, scope, file, key + "."});
  }

  // Parents, references, pose; then every held root is released under one deferral.
  void Activate(GameObject* externalParent, const Vector3* position, const Quaternion* rotation) {
    if (activated) return;
    activated = true;
    Engine& e = Engine::Current();
    e.BeginDeferredActivation();
    for (const ParentLink& l : parents) {
      if (!Alive(l.object, l.id)) continue;
      RefTarget t;
      std::string why;
      if (!l.scope->Resolve(l.ref, t, why)) {
        errors.Add(*l.file, l.key, why);
        continue;
      }
      if (!t.typeName.empty() || !t.object) {
        errors.Add(*l.file, l.key, "a parent is an object reference \"#id\"");
        continue;
      }
      l.object->SetParent(t.object);
      if (l.object->parent() != t.object) {
        errors.Add(*l.file, l.key,
                   "'" + Excerpt(t.object->name) + "' cannot be the parent of '" + Excerpt(l.object->name) + "'");
        continue;
      }
      if (auto it = heldIndex.find(l.object); it != heldIndex.end()) {
        l.object->SetActive(held[it->second].wanted);
        held[it->second].object = nullptr;  // no longer a root; dropped below in one pass
        heldIndex.erase(it);
      }
    }
    held.erase(std::remove_if(held.begin(), held.end(), [](const Held& h) { return h.object == nullptr; }), held.end());
    heldIndex.clear();
    for (const ComponentRecord& r : components) {
      if (Object::FindByInstanceID(r.id) != r.component) continue;
      ReadContext ctx{r.file, &errors, r.scope};
      JsonFieldReader reader(*r.node, ReadMode::References, ctx, r.prefix);
      r.component->VisitFields(reader);
    }
    CheckRequired();
    for (const Held& h : held) {
      if (!Alive(h.object, h.id)) continue;
      if (renameRootAsClone) h.object->name += " (Clone)";
      if (externalParent) h.object->SetParent(externalParent);
      if (position) h.object->transform()->set_position(*position);
      if (rotation) h.object->transform()->set_rotation(*rotation);
    }
    for (const Held& h : held)
      if (Alive(h.object, h.id)) h.object->SetActive(h.wanted);
    e.EndDeferredActivation();
  }

  // Once, after every reference is wired and before anything is enabled: each required
  // reference still null is reported by scene (or prefab), object path, component and
  // field, and its component (a Behaviour) stays disabled, so it never runs half wired.
  void CheckRequired() {
    std::unordered_set<const Component*> checked;  // a prefab instance's override is a second record
    for (const ComponentRecord& r : components) {
      if (Object::FindByInstanceID(r.id) != r.component || !checked.insert(r.component).second) continue;
      RequiredCheck check;
      r.component->VisitFields(check);
      if (check.missing.empty()) continue;
      GameObject* go = r.component->gameObject();
      std::string where;
      if (renameRootAsClone) where = "prefab '" + path + "'";
      else where = "scene '" + Excerpt(go->scene() ? go->scene()->name : name) + "'";
      std::string type = ComponentRegistry::NameOf(*r.component);
      if (type.empty()) type = r.component->TypeName();
      auto* behaviour = dynamic_cast<Behaviour*>(r.component);
      for (const std::string& field : check.missing)
        errors.AddLine(where + ": '" + Excerpt(ObjectPath(go)) + "' " + type + " needs '" + field + "' (not set)" +
                       (behaviour ? "; it stays disabled" : ""));
      if (behaviour) behaviour->set_enabled(false);
    }
  }

  std::vector<GameObject*> Roots() const {
    std::vector<GameObject*> out;
    for (const Held& h : held)
      if (Alive(h.object, h.id)) out.push_back(h.object);
    return out;
  }
};

SceneBuilder::SceneBuilder() : impl_(std::make_unique<Impl>()) {}
SceneBuilder::~SceneBuilder() = default;
SceneBuilder::SceneBuilder(SceneBuilder&&) noexcept = default;
SceneBuilder& SceneBuilder::operator=(SceneBuilder&&) noexcept = default;

bool SceneBuilder::Parse(const std::string& text, const std::string& path) { return impl_->ParseDocument(text, path); }
const std::string& SceneBuilder::Name() const { return impl_->name; }
size_t SceneBuilder::ObjectCount() const { return impl_->tasks.size(); }
size_t SceneBuilder::BuiltCount() const { return impl_->built.size(); }
bool SceneBuilder::BuildSome(Scene* scene, size_t count) { return impl_->BuildSome(scene, count); }
void SceneBuilder::Activate() { impl_->Activate(nullptr, nullptr, nullptr); }
const std::vector<std::string>& SceneBuilder::Errors() const { return impl_->errors.lines; }
std::vector<GameObject*> SceneBuilder::Roots() const { return impl_->Roots(); }

namespace scene_json {

GameObject* BuildPrefab(const Prefab& prefab, GameObject* parent, const Vector3* position, const Quaternion* rotation) {
  Engine& e = Engine::Current();
  SceneBuilder::Impl b;
  if (!b.UseDocument(prefab.impl().doc, prefab.path(), true)) return nullptr;
  b.renameRootAsClone = true;
  b.BuildSome(e.ActiveScene(), b.tasks.size());
  std::vector<GameObject*> roots = b.Roots();
  b.Activate(parent, position, rotation);
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace scene_json
}  // namespace engine
