// Instantiate: deep copies of objects at run time, and prefabs built from files.
// A clone copies the object, its children and every registered component (fields go
// through the field writer and reader); references that point inside the copied tree
// are pointed at the copies, references outside it are kept. The clone lands in the
// active scene (or under `parent`) and is activated like a new object.
#pragma once
#include <string>

#include "platform/engine/core/math.h"

namespace engine {

class GameObject;

/// A clone of `original` named "<name> (Clone)", keeping its local pose (under `parent` if given).
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);
/// A clone of `original` at a world position and rotation.
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, GameObject* parent = nullptr);

/// Builds the prefab file at `path` (below assets, cached after the first load) in the active scene.
GameObject* InstantiatePrefab(const std::string& path, GameObject* parent = nullptr);
/// As InstantiatePrefab, with the root at a world position and rotation.
GameObject* InstantiatePrefab(const std::string& path, Vector3 position, Quaternion rotation,
                              GameObject* parent = nullptr);

}  // namespace engine
