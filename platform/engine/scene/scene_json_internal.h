// What the scene file code shares (the reader, the builder, prefabs and the cloner): the
// JSON type, the error list, reference texts and the value parsers. Private to this folder;
// everything that touches nlohmann stays in engine/scene, so no public header needs it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/core/math.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/scene/prefab.h"

namespace engine {

class Component;
class GameObject;

using json = nlohmann::json;

struct Prefab::Impl {
  std::string path;
  std::string rootName;
  json doc;  // { "name", "objects": [ root ] }
};

namespace scene_json {

inline constexpr const char* TAG = "scene";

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
bool SplitRef(const std::string& text, std::string& id, std::string& type);

Component* FindByTypeName(GameObject* go, const std::string& type);

// ---------------------------------------------------------------- value parsing

bool ReadFloats(const json& j, float* out, size_t n);
bool ReadInt(const json& j, int& out);
bool ReadColor(const json& j, Color& out);
bool ReadQuaternion(const json& j, Quaternion& out);
bool ReadRect(const json& j, Rect& out);
bool IsRefSyntax(const json& j);

inline constexpr const char* REF_EXPECTED = "expected a reference \"#id\" (or null)";
inline constexpr const char* COMPONENT_REF_EXPECTED = "expected a reference \"#id\" or \"#id:Type\" (or null)";

enum class ReadMode {
  Values,      // plain values now; references only checked for form
  References,  // references only (every object exists by now)
};

struct ReadContext {
  const std::string* file;
  ErrorSink* errors;
  const RefResolver* resolver;  // used in References mode
};

// Scenes nest deeper than settings: each level of children takes two levels of JSON.
JsonReadOptions SceneJsonOptions();

// Builds a prefab's objects under `parent` (the scene builder does the work).
GameObject* BuildPrefab(const Prefab& prefab, GameObject* parent, const Vector3* position, const Quaternion* rotation);

}  // namespace scene_json
}  // namespace engine
