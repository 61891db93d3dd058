// Scene: a set of root objects that load and unload together. The engine keeps the loaded
// scenes, one of them active (new objects go there), and a persistent scene for objects that
// survive scene loads. Loading scenes from files is the scene module's job.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string sceneName);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::string name;
  /// File the scene came from (empty for scenes built in code).
  std::string path;
  /// Index in the build list, or -1.
  int buildIndex = -1;
  /// Unique per scene instance in this run.
  int handle = 0;
  /// True once built and activated; false while loading or after unloading.
  bool isLoaded = true;

  [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;
  [[nodiscard]] size_t rootCount() const { return roots_.size() - rootHoles_; }

 private:
  friend class Engine;
  friend class GameObject;
  // Roots leave by their slot, leaving a hole closed up later, so moving or destroying many
  // roots costs the same per root however many there are.
  void AddRoot(std::unique_ptr<GameObject> root);
  std::unique_ptr<GameObject> TakeRoot(GameObject* root);
  /// The last root, or null when there are none.
  [[nodiscard]] GameObject* LastRoot() const;
  void CloseRootHoles();
  std::vector<std::unique_ptr<GameObject>> roots_;  // in order; null = a root that left
  size_t rootHoles_ = 0;
};

}  // namespace engine
