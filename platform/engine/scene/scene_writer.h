// The JSON field writer: writes the fields a component lists in the scene file format.
// Private to this folder.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/field.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/scene/scene_json_internal.h"

namespace engine {
namespace scene_json {

// Writes the fields a component lists into a JSON object, in the file format; references
// are named by `namer` (the cloner names them by instance id).
class JsonFieldWriter final : public FieldVisitor {
 public:
  using Namer = std::function<std::string(const Object*)>;
  JsonFieldWriter(json& out, Namer namer) : out_(out), namer_(std::move(namer)) {
    if (!out_.is_object()) out_ = json::object();
  }

  void Field(const char* name, bool& v) override { out_[name] = v; }
  void Field(const char* name, int& v) override { out_[name] = v; }
  void Field(const char* name, float& v) override { out_[name] = v; }
  void Field(const char* name, double& v) override { out_[name] = v; }
  void Field(const char* name, std::string& v) override { out_[name] = v; }
  void Field(const char* name, Vector2& v) override { out_[name] = {v.x, v.y}; }
  void Field(const char* name, Vector3& v) override { out_[name] = {v.x, v.y, v.z}; }
  void Field(const char* name, Vector4& v) override { out_[name] = {v.x, v.y, v.z, v.w}; }
  void Field(const char* name, Quaternion& v) override { out_[name] = {v.x, v.y, v.z, v.w}; }
  void Field(const char* name, Color& v) override { out_[name] = {v.r, v.g, v.b, v.a}; }
  void Field(const char* name, Rect& v) override { out_[name] = {v.x, v.y, v.width, v.height}; }
  void Field(const char* name, std::vector<int>& v) override { out_[name] = v; }
  void Field(const char* name, std::vector<float>& v) override { out_[name] = v; }
  void Field(const char* name, std::vector<std::string>& v) override { out_[name] = v; }
  void Field(const char* name, std::vector<Vector3>& v) override {
    json a = json::array();
    for (const Vector3& e : v) a.push_back({e.x, e.y, e.z});
    out_[name] = std::move(a);
  }
  void Field(const char* name, GameObject*& v) override { out_[name] = Ref(v); }
  void Field(const char* name, std::vector<GameObject*>& v) override {
    json a = json::array();
    for (GameObject* g : v) a.push_back(Ref(g));
    out_[name] = std::move(a);
  }
  void Field(const char* name, SceneEvent& v) override {
    json a = json::array();
    for (const SceneEventCall& c : v.calls) {
      json call = {{"target", Ref(c.target)}, {"method", c.method}};
      if (auto* i = std::get_if<int>(&c.argument)) call["arg"] = *i;
      else if (auto* f = std::get_if<float>(&c.argument)) call["arg"] = *f;
      else if (auto* s = std::get_if<std::string>(&c.argument)) call["arg"] = *s;
      else if (auto* o = std::get_if<Object*>(&c.argument)) call["arg"] = {{"ref", Ref(*o)}};
      a.push_back(std::move(call));
    }
    out_[name] = std::move(a);
  }
  void EnumField(const char* name, int& v, const std::vector<std::string>& /*names*/) override { out_[name] = v; }
  void ComponentRef(const char* name, ComponentRefSlot& slot) override { out_[name] = Ref(slot.current); }
  void ComponentRefList(const char* name, std::vector<ComponentRefSlot>& slots, const std::function<ComponentRefSlot()>&,
                        const std::function<void(const std::vector<Component*>&)>&) override {
    json a = json::array();
    for (const ComponentRefSlot& s : slots) a.push_back(Ref(s.current));
    out_[name] = std::move(a);
  }
  void StructList(const char* name, StructListSlot& slot) override {
    json a = json::array();
    for (size_t i = 0; i < slot.size; ++i) {
      json e = json::object();
      JsonFieldWriter nested(e, namer_);
      slot.visitElement(i, nested);
      a.push_back(std::move(e));
    }
    out_[name] = std::move(a);
  }
  void Struct(const char* name, const std::function<void(FieldVisitor&)>& visit) override {
    json e = json::object();
    JsonFieldWriter nested(e, namer_);
    visit(nested);
    out_[name] = std::move(e);
  }

 private:
  json Ref(const Object* o) const {
    if (!o) return nullptr;
    std::string s = namer_(o);
    return s.empty() ? json(nullptr) : json(s);
  }
  json& out_;
  Namer namer_;
};

}  // namespace scene_json
}  // namespace engine
