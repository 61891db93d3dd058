#include "platform/engine/core/scene.h"

#include "platform/engine/core/game_object.h"

namespace engine {

// Out of line: the root list's destructor needs the whole GameObject.
Scene::Scene(std::string sceneName) : name(std::move(sceneName)) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

}  // namespace engine
