// The engine's scenes: creating, activating and unloading them, moving objects between
// them, and walking every object.
#include "platform/engine/core/engine.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"

namespace engine {

// ---------------------------------------------------------------- scenes

Scene* Engine::CreateScene(const std::string& name) {
  auto s = std::make_unique<Scene>(name);
  s->handle = nextSceneHandle_++;
  Scene* raw = s.get();
  scenes_.push_back(std::move(s));
  return raw;
}

void Engine::SetActiveScene(Scene* scene) {
  if (scene) activeScene_ = scene;
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

void Engine::UnloadScene(Scene* scene) {
  if (!scene || scene == persistent_.get()) return;
  scene->isLoaded = false;
  while (GameObject* last = scene->LastRoot()) DestroyNow(last);
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].get() == scene) {
      auto owned = std::move(scenes_[i]);
      scenes_.erase(scenes_.begin() + static_cast<long>(i));
      break;
    }
  if (activeScene_ == scene) activeScene_ = scenes_.empty() ? CreateScene("Untitled") : scenes_.front().get();
}

void Engine::DestroyAllScenes() {
  while (!scenes_.empty()) {
    Scene* s = scenes_.back().get();
    s->isLoaded = false;
    while (GameObject* last = s->LastRoot()) DestroyNow(last);
    scenes_.pop_back();
  }
  activeScene_ = nullptr;
  while (GameObject* last = persistent_->LastRoot()) DestroyNow(last);
}

void Engine::MoveGameObjectToScene(GameObject* object, Scene* scene) {
  if (!object || !scene || object->scene_ == scene) return;
  if (object->parent_) {
    Log::Error("engine", "only root objects can move to another scene ('" + object->name + "' has a parent)");
    return;
  }
  if (auto owned = object->scene_->TakeRoot(object)) scene->AddRoot(std::move(owned));
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = scene;
    for (auto& c : g->children_) stack.push_back(c.get());
  }
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root != object) Log::Warning("engine", "DontDestroyOnLoad only works for root objects; keeping root '" + root->name + "'");
  MoveGameObjectToScene(root, persistent_.get());
}

void Engine::ForEachObject(const std::function<void(GameObject*)>& fn) const {
  std::vector<GameObject*> stack;
  auto walk = [&](const Scene* s) {
    for (size_t i = s->roots_.size(); i-- > 0;)
      if (s->roots_[i]) stack.push_back(s->roots_[i].get());
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      ++objectsSearched_;
      fn(g);
      for (size_t i = g->children_.size(); i-- > 0;) stack.push_back(g->children_[i].get());
    }
  };
  for (const auto& s : scenes_) walk(s.get());
  walk(persistent_.get());
}

}  // namespace engine
