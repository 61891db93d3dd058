#include "platform/engine/core/scene.h"

#include "platform/engine/core/assert.h"
#include "platform/engine/core/game_object.h"

namespace engine {

// Out of line: the root list's destructor needs the whole GameObject.
Scene::Scene(std::string sceneName) : name(std::move(sceneName)) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(rootCount());
  for (const auto& r : roots_)
    if (r) out.push_back(r.get());
  return out;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
  root->rootSlot_ = roots_.size();
  roots_.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
  const size_t slot = root->rootSlot_;
  VEYRA_ASSERT(slot < roots_.size() && roots_[slot].get() == root, "a root object sits at its slot in its scene's roots");
  if (slot >= roots_.size() || roots_[slot].get() != root) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(roots_[slot]);
  if (slot + 1 == roots_.size()) {
    roots_.pop_back();
    while (!roots_.empty() && !roots_.back()) {
      roots_.pop_back();
      --rootHoles_;
    }
  } else {
    ++rootHoles_;
    if (rootHoles_ > 16 && rootHoles_ * 2 > roots_.size()) CloseRootHoles();
  }
  return owned;
}

// TakeRoot trims trailing holes, so the last slot holds a live root.
GameObject* Scene::LastRoot() const { return roots_.empty() ? nullptr : roots_.back().get(); }

void Scene::CloseRootHoles() {
  size_t w = 0;
  for (size_t r = 0; r < roots_.size(); ++r) {
    if (!roots_[r]) continue;
    roots_[r]->rootSlot_ = w;
    roots_[w++] = std::move(roots_[r]);
  }
  VEYRA_ASSERT(roots_.size() - w == rootHoles_, "a scene counts the holes in its root list");
  roots_.resize(w);
  rootHoles_ = 0;
}

}  // namespace engine
