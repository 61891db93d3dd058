// The scene file format's values: reference texts ("#id", "#id:Type") and the parsers of
// numbers, colours, quaternions and rectangles that the reader and the builder share.
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/core/game_object.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/scene_builder.h"
#include "platform/engine/scene/scene_json_internal.h"

namespace engine {
namespace scene_json {

// "#id" or "#id:Type".
bool SplitRef(const std::string& text, std::string& id, std::string& type) {
  // "#door:Lock" gives id "door" and type "Lock", and "#door" leaves the type empty. "#", "#:Lock"
  // and "#door:" are refused. The first colon splits, so later ones belong to the type.
  if (text.size() < 2 || text[0] != '#') return false;
  size_t colon = text.find(':', 1);
  id = text.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
  type = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  return !id.empty() && (colon == std::string::npos || !type.empty());
}

// Matches the registered name or the component's own TypeName, so a component that was not
// registered can still be found. With several of one type on the object, the first live one wins.
Component* FindByTypeName(GameObject* go, const std::string& type) {
  for (const auto& c : go->Components()) {
    if (!c->IsAlive()) continue;
    if (ComponentRegistry::NameOf(*c) == type || type == c->TypeName()) return c.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------- value parsing

bool ReadFloats(const json& j, float* out, size_t n) {
  // Size and element types are checked before the first write, so a false result leaves `out`
  // untouched.
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!j[i].is_number()) return false;
  for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
  return true;
}

bool ReadInt(const json& j, int& out) {
  if (j.is_number_integer()) {
    // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would become
    // -1 and pass the range check below.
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
  // A float without a fraction counts as an integer: 3.0 reads as 3, while 3.5 and 1e10 are
  // refused. The range is tested before the cast, which is undefined for values an int cannot
  // hold.
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace


bool ReadColor(const json& j, Color& out) {
  // Three numbers leave alpha at its preset 1. The components are taken as they are, without
  // clamping to 0..1.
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
  // Each turn reads one pair of digits after the '#': three turns for 7 characters, four for 9.
  // "#FF8000" gives 1, 128/255 (about 0.502) and 0, and alpha stays 1.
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
  // The element count picks the meaning: three numbers are Euler angles, four are x, y, z, w.
  if (j.is_array() && j.size() == 3 && ReadFloats(j, q, 3)) {
    out = Quaternion::Euler(q[0], q[1], q[2]);
    return true;
  }
  if (j.is_array() && j.size() == 4 && ReadFloats(j, q, 4)) {
    // Only files need normalising; written quaternions come back bit for bit.
    out = Quaternion(q[0], q[1], q[2], q[3]);
    // This is the squared length. [0, 0, 0, 2] gives 4 and is normalised, while a value within
    // 1e-5 of 1 is kept exactly, so that cloning does not shift a rotation.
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
  // The four expected keys were all found above, so another size means there are extra keys; the
  // rect is then refused.
  if (j.size() != 4) return false;
  out = Rect(r[0], r[1], r[2], r[3]);
  return true;
}

bool IsRefSyntax(const json& j) {
  // Checks the form and nothing more. Whether the id exists can be told only in the References
  // pass, and null is a valid reference to nothing.
  if (j.is_null()) return true;
  if (!j.is_string()) return false;
  std::string id, type;
  return SplitRef(j.get_ref<const std::string&>(), id, type);
}

// Scenes nest deeper than settings: each level of children takes two levels of JSON.
JsonReadOptions SceneJsonOptions() {
  JsonReadOptions options;
  options.maxDepth = SceneBuilder::MAX_NESTING;
  return options;
}

}  // namespace scene_json
}  // namespace engine
