// Scene files, prefabs and clones: the JSON field reader and writer (FieldVisitors), the
// scene builder and the cloner. Everything that touches nlohmann lives in this file, so no
// public header needs it.
#include <cstring>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/prefab.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_builder.h"

namespace engine {

using json = nlohmann::json;

struct Prefab::Impl {
  std::string path;
  std::string rootName;
  json doc;  // { "name", "objects": [ root ] }
};

namespace {

constexpr const char* TAG = "scene";
constexpr int MAX_PREFAB_DEPTH = 8;

// ---------------------------------------------------------------- errors

struct ErrorSink {
  std::vector<std::string> lines;
  void Add(const std::string& file, const std::string& key, const std::string& message) {
    std::string line = key.empty() ? file + ": " + message : file + ": " + key + ": " + message;
    Log::Error(TAG, line);
    lines.push_back(std::move(line));
  }
  void AddLine(std::string line) {
    Log::Error(TAG, line);
    lines.push_back(std::move(line));
  }
};

// ---------------------------------------------------------------- references

// What a reference text names: an object, maybe a component on it (by type name or exactly).
struct RefTarget {
  GameObject* object = nullptr;
  Component* component = nullptr;
  std::string typeName;
};

class RefResolver {
 public:
  virtual ~RefResolver() = default;
  /// False with `why` when the text names nothing; true with a null object for "no object".
  virtual bool Resolve(const std::string& text, RefTarget& out, std::string& why) const = 0;
};

// "#id" or "#id:Type".
bool SplitRef(const std::string& text, std::string& id, std::string& type) {
  if (text.size() < 2 || text[0] != '#') return false;
  size_t colon = text.find(':', 1);
  id = text.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
  type = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  return !id.empty() && (colon == std::string::npos || !type.empty());
}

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

Component* FindByTypeName(GameObject* go, const std::string& type) {
  for (const auto& c : go->Components()) {
    if (!c->IsAlive()) continue;
    if (ComponentRegistry::NameOf(*c) == type || type == c->TypeName()) return c.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------- value parsing

bool ReadFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!j[i].is_number()) return false;
  for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
  return true;
}

bool ReadInt(const json& j, int& out) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
      out = static_cast<int>(u);
      return true;
    }
    auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(const json& j, Color& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {0, 0, 0, 1};
    if (!ReadFloats(j, c, j.size())) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool ReadQuaternion(const json& j, Quaternion& out) {
  float q[4];
  if (j.is_array() && j.size() == 3 && ReadFloats(j, q, 3)) {
    out = Quaternion::Euler(q[0], q[1], q[2]);
    return true;
  }
  if (j.is_array() && j.size() == 4 && ReadFloats(j, q, 4)) {
    // Only files need normalising; written quaternions come back bit for bit.
    out = Quaternion(q[0], q[1], q[2], q[3]);
    float m2 = Quaternion::Dot(out, out);
    if (std::fabs(m2 - 1.0f) > 1e-5f) out = out.Normalized();
    return true;
  }
  return false;
}

bool ReadRect(const json& j, Rect& out) {
  float r[4];
  if (ReadFloats(j, r, 4)) {
    out = Rect(r[0], r[1], r[2], r[3]);
    return true;
  }
  if (!j.is_object()) return false;
  const char* keys[4] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    auto it = j.find(keys[i]);
    if (it == j.end() || !it->is_number()) return false;
    r[i] = it->get<float>();
  }
  if (j.size() != 4) return false;
  out = Rect(r[0], r[1], r[2], r[3]);
  return true;
}

bool IsRefSyntax(const json& j) {
  if (j.is_null()) return true;
  if (!j.is_string()) return false;
  std::string id, type;
  return SplitRef(j.get_ref<const std::string&>(), id, type);
}

const char* const REF_EXPECTED = "expected a reference \"#id\" (or null)";
const char* const COMPONENT_REF_EXPECTED = "expected a reference \"#id\" or \"#id:Type\" (or null)";

// ---------------------------------------------------------------- reader

enum class ReadMode {
  Values,      // plain values now; references only checked for form
  References,  // references only (every object exists by now)
};

struct ReadContext {
  const std::string* file;
  ErrorSink* errors;
  const RefResolver* resolver;  // used in References mode
};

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

// ---------------------------------------------------------------- writer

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

// Scenes nest deeper than settings: each level of children takes two levels of JSON.
JsonReadOptions SceneJsonOptions() {
  JsonReadOptions options;
  options.maxDepth = SceneBuilder::MAX_NESTING;
  return options;
}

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

// ---------------------------------------------------------------- prefabs

Prefab::Prefab(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Prefab::~Prefab() = default;

std::shared_ptr<Prefab> Prefab::Parse(const std::string& text, const std::string& path) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  std::string why;
  if (!ParseJson(text, impl->doc, why, SceneJsonOptions())) {
    Log::Error(TAG, path + ": " + why);
    return nullptr;
  }
  const json& d = impl->doc;
  auto objects = d.is_object() ? d.find("objects") : d.end();
  if (!d.is_object() || objects == d.end() || !objects->is_array() || objects->empty() || !(*objects)[0].is_object()) {
    Log::Error(TAG, path + ": objects: a prefab needs an \"objects\" array with one root object");
    return nullptr;
  }
  const json& root = (*objects)[0];
  impl->rootName = root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>() : "GameObject";
  return std::make_shared<Prefab>(std::move(impl));
}

const std::string& Prefab::path() const { return impl_->path; }
const std::string& Prefab::rootName() const { return impl_->rootName; }

namespace {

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

}  // namespace

GameObject* Prefab::Instantiate(GameObject* parent) const { return BuildPrefab(*this, parent, nullptr, nullptr); }

GameObject* Prefab::Instantiate(Vector3 position, Quaternion rotation, GameObject* parent) const {
  return BuildPrefab(*this, parent, &position, &rotation);
}

GameObject* InstantiatePrefab(const std::string& path, GameObject* parent) {
  std::shared_ptr<const Prefab> p = Resources::LoadPrefab(path);
  if (!p) {
    Log::Error(TAG, "InstantiatePrefab: cannot load prefab '" + path + "'");
    return nullptr;
  }
  return p->Instantiate(parent);
}

GameObject* InstantiatePrefab(const std::string& path, Vector3 position, Quaternion rotation, GameObject* parent) {
  std::shared_ptr<const Prefab> p = Resources::LoadPrefab(path);
  if (!p) {
    Log::Error(TAG, "InstantiatePrefab: cannot load prefab '" + path + "'");
    return nullptr;
  }
  return p->Instantiate(position, rotation, parent);
}

// ---------------------------------------------------------------- clones

namespace {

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
