// Prefabs: parsing a prefab file and instantiating it (by document or by resource path).
#include "platform/engine/scene/prefab.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_json_internal.h"

namespace engine {

using namespace scene_json;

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

}  // namespace engine
