// Prefab: a parsed prefab file (same format as a scene, with one root object) that builds
// copies of its object tree. Get one from Resources::LoadPrefab (cached) and build it with
// Instantiate, or use InstantiatePrefab (instantiate.h) in one call.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/math.h"

namespace engine {

class GameObject;

class Prefab {
 public:
  struct Impl;
  explicit Prefab(std::unique_ptr<Impl> impl);
  ~Prefab();
  Prefab(const Prefab&) = delete;
  Prefab& operator=(const Prefab&) = delete;

  /// Parses prefab text; null (errors logged with `path`) when malformed.
  [[nodiscard]] static std::shared_ptr<Prefab> Parse(const std::string& text, const std::string& path);

  /// Asset path the prefab came from ("prefabs/module-reef.json").
  [[nodiscard]] const std::string& path() const;
  /// Name of its root object.
  [[nodiscard]] const std::string& rootName() const;

  /// Builds a copy in the active scene (under `parent` if given), activated as a whole;
  /// the root is named "<root name> (Clone)". Null when nothing could be built.
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  /// As Instantiate, with the root at a world position and rotation.
  GameObject* Instantiate(Vector3 position, Quaternion rotation, GameObject* parent = nullptr) const;

  /// The parsed document (used by the scene builder).
  [[nodiscard]] const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
