// The cloner (Instantiate of a live object): copies an object tree through the field writer
// and reader, with references inside the tree pointing at the copies.
#include <cstdlib>
#include <unordered_map>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_json_internal.h"
#include "platform/engine/scene/scene_reader.h"
#include "platform/engine/scene/scene_writer.h"

namespace engine {

using namespace scene_json;

// ---------------------------------------------------------------- clones

namespace {

// Clones write references as "#@<instance id>"; ids of copied objects map to their copies.
class CloneResolver final : public RefResolver {
 public:
  std::unordered_map<int64_t, Object*> copies;
  bool Resolve(const std::string& text, RefTarget& out, std::string& why) const override {
    if (text.size() < 3 || text[0] != '#' || text[1] != '@') {
      why = "not a clone reference: \"" + text + "\"";
      return false;
    }
    int64_t id = std::strtoll(text.c_str() + 2, nullptr, 10);
    auto it = copies.find(id);
    Object* o = it != copies.end() ? it->second : Object::FindByInstanceID(id);
    if (!o || !o->IsAlive()) return true;  // destroyed since: the copy holds null, as the original would
    if (auto* c = dynamic_cast<Component*>(o)) {
      out.component = c;
      out.object = c->gameObject();
    } else {
      out.object = dynamic_cast<GameObject*>(o);
    }
    return true;
  }
};

std::string CloneRefName(const Object* o) { return o ? "#@" + std::to_string(o->GetInstanceID()) : std::string(); }

struct CloneRecord {
  Component* copy;
  json fields;
};

GameObject* CloneTree(GameObject* original, GameObject* parentCopy, bool isRoot, CloneResolver& resolver,
                      std::vector<CloneRecord>& records, ErrorSink& errors, const std::string& context) {
  GameObject* copy = GameObject::Create(isRoot ? original->name + " (Clone)" : original->name, parentCopy);
  if (isRoot || !original->activeSelf()) copy->SetActive(false);
  copy->tag = original->tag;
  copy->layer = original->layer;
  Transform* from = original->transform();
  Transform* to = copy->transform();
  to->set_localPosition(from->localPosition());
  to->set_localRotation(from->localRotation());
  to->set_localScale(from->localScale());
  resolver.copies[original->GetInstanceID()] = copy;
  resolver.copies[from->GetInstanceID()] = to;

  for (size_t i = 0; i < original->Components().size(); ++i) {
    Component* c = original->Components()[i].get();
    if (c == from || !c->IsAlive()) continue;
    std::string type = ComponentRegistry::NameOf(*c);
    std::unique_ptr<Component> made = type.empty() ? nullptr : ComponentRegistry::Create(type);
    if (!made) {
      errors.Add(context, Excerpt(original->name), std::string("cannot copy component '") + c->TypeName() +
                                               "': its type is not registered");
      continue;
    }
    CloneRecord rec;
    rec.fields = json::object();
    JsonFieldWriter writer(rec.fields, CloneRefName);
    c->VisitFields(writer);
    ReadContext ctx{&context, &errors, &resolver};
    JsonFieldReader reader(rec.fields, ReadMode::Values, ctx, type + ".");
    made->VisitFields(reader);
    if (auto* b = dynamic_cast<Behaviour*>(c)) static_cast<Behaviour*>(made.get())->set_enabled(b->enabled());
    rec.copy = copy->AddComponentInstance(std::move(made));
    resolver.copies[c->GetInstanceID()] = rec.copy;
    records.push_back(std::move(rec));
  }
  for (GameObject* child : original->children())
    if (child->IsAlive()) CloneTree(child, copy, false, resolver, records, errors, context);
  return copy;
}

GameObject* CloneObject(GameObject* original, GameObject* parent, const Vector3* position, const Quaternion* rotation) {
  if (!original || !original->IsAlive()) {
    Log::Error(TAG, "Instantiate: the object to clone is null or destroyed");
    return nullptr;
  }
  Engine& e = Engine::Current();
  const std::string context = "Instantiate '" + Excerpt(original->name) + "'";
  CloneResolver resolver;
  std::vector<CloneRecord> records;
  ErrorSink errors;
  e.BeginDeferredActivation();
  GameObject* root = CloneTree(original, nullptr, true, resolver, records, errors, context);
  for (CloneRecord& r : records) {
    ReadContext ctx{&context, &errors, &resolver};
    JsonFieldReader reader(r.fields, ReadMode::References, ctx, "");
    r.copy->VisitFields(reader);
  }
  if (parent) root->SetParent(parent);
  if (position) root->transform()->set_position(*position);
  if (rotation) root->transform()->set_rotation(*rotation);
  root->SetActive(original->activeSelf());
  e.EndDeferredActivation();
  return root;
}

}  // namespace

GameObject* Instantiate(GameObject* original, GameObject* parent) { return CloneObject(original, parent, nullptr, nullptr); }

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, GameObject* parent) {
  return CloneObject(original, parent, &position, &rotation);
}

}  // namespace engine
