#include "game/flow/scene_load_failure.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/scene_manager.h"

namespace {
constexpr const char* TAG = "game";

// The menu's words for what could not be opened.
std::string WhatFailed(const std::string& scene) {
  if (scene == "GameplayMode" || scene.rfind("Experience", 0) == 0) return "the level";
  if (scene == "GamePlayGameOver") return "the game-over screen";
  return "the scene " + scene;
}
}  // namespace

SceneLoadFailure& SceneLoadFailure::Install(bool endRunOnAnyFailure) {
  engine::Engine& e = engine::Engine::Current();
  SceneLoadFailure& self = e.System<SceneLoadFailure>();
  self.endRunOnAnyFailure_ = endRunOnAnyFailure;
  if (!self.failedId_) {
    self.loadedId_ = engine::SceneManager::sceneLoaded().Add(
        [&self](engine::Scene* scene, engine::LoadSceneMode) { if (scene) self.OnLoaded(scene->name); });
    self.failedId_ = engine::SceneManager::sceneLoadFailed().Add(
        [&self](const std::string& scene, const std::string& cause) { self.OnFailed(scene, cause); });
  }
  return self;
}

SceneLoadFailure* SceneLoadFailure::Find() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindSystem<SceneLoadFailure>() : nullptr;
}

std::string SceneLoadFailure::TakeMenuNotice() {
  SceneLoadFailure* self = Find();
  if (!self) return {};
  std::string notice = std::move(self->menuNotice_);
  self->menuNotice_.clear();
  return notice;
}

void SceneLoadFailure::OnLoaded(const std::string& scene) {
  if (scene == MENU_SCENE) menuReached_ = true;
}

void SceneLoadFailure::OnFailed(const std::string& scene, const std::string& cause) {
  engine::Engine& e = engine::Engine::Current();
  if (!fatalCause_.empty() || e.QuitRequested()) return;
  const bool menuGone = scene == MENU_SCENE || !menuReached_;
  if (menuGone || endRunOnAnyFailure_) {
    fatalCause_ = "the scene '" + scene + "' cannot load: " + cause;
    engine::Log::Error(TAG, fatalCause_ + ": ending the run");
    e.Quit(1);
    return;
  }
  menuNotice_ = "Cannot load " + WhatFailed(scene) + ": " + cause;  // the cause names the file
  engine::Log::Error(TAG, menuNotice_ + ": back to the menu");
  (void)engine::SceneManager::LoadScene(MENU_SCENE);  // a menu that fails too ends the run above
}
