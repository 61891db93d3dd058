// The JSON field reader: fills the fields a component lists from one entry of a scene
// file, a prefab or a clone's copy, and reports what does not fit. Private to this folder.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/engine/core/field.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/scene_json_internal.h"

namespace engine {
namespace scene_json {

// Reads one JSON object into the fields a component (or struct) lists. Missing keys keep
// the field's value; keys no field asked for are reported as unknown afterwards.
class JsonFieldReader final : public FieldVisitor {
 public:
  JsonFieldReader(const json& node, ReadMode mode, const ReadContext& ctx, std::string prefix)
      : node_(node), mode_(mode), ctx_(ctx), prefix_(std::move(prefix)) {}

  /// A key of the entry itself that no field may read (a component entry's "type" names the
  /// component, not a field called "type").
  void Reserve(const char* key) { reserved_ = key; }

  /// Reports keys no field asked for (Values mode only).
  void ReportUnknownKeys(std::initializer_list<const char*> allowed, const std::string& owner) {
    if (mode_ != ReadMode::Values || !node_.is_object()) return;
    for (auto it = node_.begin(); it != node_.end(); ++it) {
      if (asked_.count(it.key())) continue;
      bool ok = false;
      for (const char* a : allowed) ok |= it.key() == a;
      if (!ok) Fail(Excerpt(it.key()), "unknown field of " + owner);
    }
  }

  void Field(const char* name, bool& v) override {
    if (const json* j = ValueNode(name)) {
      if (j->is_boolean()) v = j->get<bool>();
      else Fail(name, "expected true or false");
    }
  }
  void Field(const char* name, int& v) override {
    if (const json* j = ValueNode(name))
      if (!ReadInt(*j, v)) Fail(name, "expected an integer");
  }
  void Field(const char* name, float& v) override {
    if (const json* j = ValueNode(name)) {
      if (j->is_number()) v = j->get<float>();
      else Fail(name, "expected a number");
    }
  }
  void Field(const char* name, double& v) override {
    if (const json* j = ValueNode(name)) {
      if (j->is_number()) v = j->get<double>();
      else Fail(name, "expected a number");
    }
  }
  void Field(const char* name, std::string& v) override {
    if (const json* j = ValueNode(name)) {
      if (j->is_string()) v = j->get<std::string>();
      else Fail(name, "expected a string");
    }
  }
  void Field(const char* name, Vector2& v) override {
    if (const json* j = ValueNode(name)) {
      float f[2];
      if (ReadFloats(*j, f, 2)) v = Vector2{f[0], f[1]};
      else Fail(name, "expected an array of 2 numbers");
    }
  }
  void Field(const char* name, Vector3& v) override {
    if (const json* j = ValueNode(name)) {
      float f[3];
      if (ReadFloats(*j, f, 3)) v = Vector3{f[0], f[1], f[2]};
      else Fail(name, "expected an array of 3 numbers");
    }
  }
  void Field(const char* name, Vector4& v) override {
    if (const json* j = ValueNode(name)) {
      float f[4];
      if (ReadFloats(*j, f, 4)) v = Vector4{f[0], f[1], f[2], f[3]};
      else Fail(name, "expected an array of 4 numbers");
    }
  }
  void Field(const char* name, Quaternion& v) override {
    if (const json* j = ValueNode(name))
      if (!ReadQuaternion(*j, v)) Fail(name, "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  }
  void Field(const char* name, Color& v) override {
    if (const json* j = ValueNode(name))
      if (!ReadColor(*j, v)) Fail(name, "expected a colour [r, g, b(, a)] or \"#RRGGBB(AA)\"");
  }
  void Field(const char* name, Rect& v) override {
    if (const json* j = ValueNode(name))
      if (!ReadRect(*j, v)) Fail(name, "expected a rect [x, y, width, height]");
  }
  void Field(const char* name, std::vector<int>& v) override {
    ReadList<int>(name, v, "expected an integer", [](const json& e, int& out) { return ReadInt(e, out); });
  }
  void Field(const char* name, std::vector<float>& v) override {
    ReadList<float>(name, v, "expected a number", [](const json& e, float& out) {
      if (!e.is_number()) return false;
      out = e.get<float>();
      return true;
    });
  }
  void Field(const char* name, std::vector<std::string>& v) override {
    ReadList<std::string>(name, v, "expected a string", [](const json& e, std::string& out) {
      if (!e.is_string()) return false;
      out = e.get<std::string>();
      return true;
    });
  }
  void Field(const char* name, std::vector<Vector3>& v) override {
    ReadList<Vector3>(name, v, "expected an array of 3 numbers", [](const json& e, Vector3& out) {
      float f[3];
      if (!ReadFloats(e, f, 3)) return false;
      out = Vector3{f[0], f[1], f[2]};
      return true;
    });
  }

  void Field(const char* name, GameObject*& v) override {
    const json* j = Take(name);
    if (!j) return;
    if (mode_ == ReadMode::Values) {
      if (!IsRefSyntax(*j)) Fail(name, REF_EXPECTED);
      return;
    }
    GameObject* go = nullptr;
    if (ResolveObject(*j, name, go)) v = go;
  }
  void Field(const char* name, std::vector<GameObject*>& v) override {
    const json* j = Take(name);
    if (!j) return;
    if (mode_ == ReadMode::Values) {
      if (!j->is_array()) return Fail(name, "expected an array of references");
      for (size_t i = 0; i < j->size(); ++i)
        if (!IsRefSyntax((*j)[i])) Fail(Index(name, i), REF_EXPECTED);
      return;
    }
    if (!j->is_array()) return;
    std::vector<GameObject*> out;
    for (size_t i = 0; i < j->size(); ++i) {
      GameObject* go = nullptr;
      if (ResolveObject((*j)[i], Index(name, i), go)) out.push_back(go);
    }
    v = std::move(out);
  }

  void Field(const char* name, SceneEvent& v) override {
    const json* j = Take(name);
    if (!j) return;
    if (mode_ == ReadMode::Values) {
      CheckEvent(*j, name);
      return;
    }
    if (!j->is_array()) return;
    std::vector<SceneEventCall> calls;
    for (size_t i = 0; i < j->size(); ++i) {
      const json& e = (*j)[i];
      if (!e.is_object() || !e.contains("method") || !e["method"].is_string()) continue;
      std::string key = Index(name, i);
      SceneEventCall call;
      call.method = e["method"].get<std::string>();
      if (!ResolveObject(e.contains("target") ? e["target"] : json(), key + ".target", call.target)) continue;
      if (e.contains("arg") && !ResolveArg(e["arg"], key + ".arg", call.argument)) continue;
      calls.push_back(std::move(call));
    }
    v.calls = std::move(calls);
  }

  void EnumField(const char* name, int& v, const std::vector<std::string>& names) override {
    const json* j = ValueNode(name);
    if (!j) return;
    if (j->is_string() && !names.empty()) {
      const std::string& s = j->get_ref<const std::string&>();
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) {
          v = static_cast<int>(i);
          return;
        }
      std::string list;
      for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
      return Fail(name, "unknown value '" + Excerpt(s) + "' (expected one of: " + list + ")");
    }
    if (!ReadInt(*j, v)) Fail(name, names.empty() ? "expected an integer" : "expected an integer or a value name");
  }

  void ComponentRef(const char* name, ComponentRefSlot& slot) override {
    const json* j = Take(name);
    if (!j) return;
    if (mode_ == ReadMode::Values) {
      if (!IsRefSyntax(*j)) Fail(name, COMPONENT_REF_EXPECTED);
      return;
    }
    Component* c = nullptr;
    if (ResolveComponent(*j, name, slot, c)) slot.assign(c);
  }

  void ComponentRefList(const char* name, std::vector<ComponentRefSlot>& /*slots*/,
                        const std::function<ComponentRefSlot()>& makeSlot,
                        const std::function<void(const std::vector<Component*>&)>& store) override {
    const json* j = Take(name);
    if (!j) return;
    if (mode_ == ReadMode::Values) {
      if (!j->is_array()) return Fail(name, "expected an array of references");
      for (size_t i = 0; i < j->size(); ++i)
        if (!IsRefSyntax((*j)[i])) Fail(Index(name, i), COMPONENT_REF_EXPECTED);
      return;
    }
    if (!j->is_array()) return;
    std::vector<Component*> out;
    for (size_t i = 0; i < j->size(); ++i) {
      ComponentRefSlot slot = makeSlot();
      Component* c = nullptr;
      if (ResolveComponent((*j)[i], Index(name, i), slot, c)) out.push_back(c);
    }
    store(out);
  }

  void StructList(const char* name, StructListSlot& slot) override {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_array()) {
      if (mode_ == ReadMode::Values) Fail(name, "expected an array of objects");
      return;
    }
    if (mode_ == ReadMode::Values) slot.resize(j->size());
    size_t n = mode_ == ReadMode::Values ? j->size() : std::min(slot.size, j->size());
    for (size_t i = 0; i < n; ++i) {
      const json& e = (*j)[i];
      if (!e.is_object()) {
        if (mode_ == ReadMode::Values) Fail(Index(name, i), "expected an object");
        continue;
      }
      JsonFieldReader nested(e, mode_, ctx_, prefix_ + Index(name, i) + ".");
      slot.visitElement(i, nested);
      nested.ReportUnknownKeys({}, "'" + Index(name, i) + "'");
    }
  }

  void Struct(const char* name, const std::function<void(FieldVisitor&)>& visit) override {
    const json* j = Take(name);
    if (!j) return;
    if (!j->is_object()) {
      if (mode_ == ReadMode::Values) Fail(name, "expected an object");
      return;
    }
    JsonFieldReader nested(*j, mode_, ctx_, prefix_ + name + ".");
    visit(nested);
    nested.ReportUnknownKeys({}, std::string("'") + name + "'");
  }

 private:
  static std::string Index(const std::string& name, size_t i) { return name + "[" + std::to_string(i) + "]"; }

  const json* Take(const char* name) {
    asked_.insert(name);
    if (!node_.is_object() || (reserved_ && std::strcmp(name, reserved_) == 0)) return nullptr;
    auto it = node_.find(name);
    return it == node_.end() ? nullptr : &*it;
  }
  // Plain values are read in the first pass only.
  const json* ValueNode(const char* name) {
    const json* j = Take(name);
    return mode_ == ReadMode::Values ? j : nullptr;
  }

  void Fail(const std::string& key, const std::string& message) { ctx_.errors->Add(*ctx_.file, prefix_ + key, message); }

  template <class T, class F>
  void ReadList(const char* name, std::vector<T>& v, const char* elementError, F readOne) {
    const json* j = ValueNode(name);
    if (!j) return;
    if (!j->is_array()) return Fail(name, "expected an array");
    std::vector<T> out(j->size());
    bool ok = true;
    for (size_t i = 0; i < j->size(); ++i)
      if (!readOne((*j)[i], out[i])) {
        Fail(Index(name, i), elementError);
        ok = false;
      }
    if (ok) v = std::move(out);
  }

  // References mode: malformed texts were reported by the first pass and are skipped quietly.
  bool ResolveObject(const json& j, const std::string& key, GameObject*& out) {
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return false;
    RefTarget t;
    std::string why;
    if (!ctx_.resolver->Resolve(j.get_ref<const std::string&>(), t, why)) {
      Fail(key, why);
      return false;
    }
    if (!t.typeName.empty()) {
      Fail(key, "an object reference takes no component type (\"#id\")");
      return false;
    }
    out = t.object;
    return true;
  }

  bool ResolveComponent(const json& j, const std::string& key, ComponentRefSlot& slot, Component*& out) {
    out = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return false;
    const std::string& text = j.get_ref<const std::string&>();
    RefTarget t;
    std::string why;
    if (!ctx_.resolver->Resolve(text, t, why)) {
      Fail(key, why);
      return false;
    }
    if (t.component) {
      out = t.component;
    } else if (!t.object) {
      return true;  // the referenced object is gone (clones of stale references)
    } else if (!t.typeName.empty()) {
      out = FindByTypeName(t.object, t.typeName);
      if (!out) {
        Fail(key, "no component '" + Excerpt(t.typeName) + "' on '" + Excerpt(t.object->name) + "' (" +
                      Excerpt(text) + ")");
        return false;
      }
    } else {
      out = slot.findOn(t.object);
      if (!out) {
        Fail(key, "no component of the field's type on '" + Excerpt(t.object->name) + "' (" + Excerpt(text) + ")");
        return false;
      }
    }
    if (!slot.assign(out)) {
      Fail(key, "the component " + Excerpt(text) + " is not of the field's type");
      out = nullptr;
      return false;
    }
    return true;
  }

  bool ResolveArg(const json& j, const std::string& key, MessageArg& out) {
    if (j.is_object()) {
      auto r = j.find("ref");
      if (r == j.end()) return false;
      if (r->is_null()) return out = static_cast<Object*>(nullptr), true;
      RefTarget t;
      std::string why;
      if (!r->is_string() || !ctx_.resolver->Resolve(r->get<std::string>(), t, why)) {
        if (!why.empty()) Fail(key + ".ref", why);
        return false;
      }
      Object* o = t.component ? static_cast<Object*>(t.component) : t.object;
      if (!t.component && t.object && !t.typeName.empty()) {
        o = FindByTypeName(t.object, t.typeName);
        if (!o) {
          Fail(key + ".ref", "no component '" + Excerpt(t.typeName) + "' on '" + Excerpt(t.object->name) + "'");
          return false;
        }
      }
      out = o;
      return true;
    }
    int i = 0;
    if (j.is_null()) out = std::monostate{};
    else if (j.is_boolean()) out = j.get<bool>() ? 1 : 0;
    else if (j.is_number_integer() && ReadInt(j, i)) out = i;
    else if (j.is_number()) out = j.get<float>();
    else if (j.is_string()) out = j.get<std::string>();
    else return false;
    return true;
  }

  void CheckEvent(const json& j, const char* name) {
    if (!j.is_array()) return Fail(name, "expected an array of calls {\"target\", \"method\", \"arg\"}");
    for (size_t i = 0; i < j.size(); ++i) {
      const json& e = j[i];
      std::string key = Index(name, i);
      if (!e.is_object()) {
        Fail(key, "expected a call {\"target\", \"method\", \"arg\"}");
        continue;
      }
      for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "arg")
          Fail(key + "." + Excerpt(it.key()), "unknown key of a call");
      if (!e.contains("target") || !IsRefSyntax(e["target"])) Fail(key + ".target", REF_EXPECTED);
      if (!e.contains("method") || !e["method"].is_string() || e["method"].get_ref<const std::string&>().empty())
        Fail(key + ".method", "expected a method name");
      if (e.contains("arg")) {
        const json& a = e["arg"];
        bool ok = a.is_null() || a.is_boolean() || a.is_number() || a.is_string() ||
                  (a.is_object() && a.size() == 1 && a.contains("ref") && IsRefSyntax(a["ref"]));
        int dummy = 0;
        if (a.is_number_integer() && !ReadInt(a, dummy)) ok = false;
        if (!ok) Fail(key + ".arg", "expected a number, a bool, a string or {\"ref\": \"#id\"}");
      }
    }
  }

  const json& node_;
  const char* reserved_ = nullptr;
  ReadMode mode_;
  ReadContext ctx_;
  std::string prefix_;
  std::unordered_set<std::string> asked_;
};

}  // namespace scene_json
}  // namespace engine
