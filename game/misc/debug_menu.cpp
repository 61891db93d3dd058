#include "game/misc/debug_menu.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/scene_manager.h"

namespace {
void Show(engine::GameObject* go, bool show) {
  if (go) go->SetActive(show);
}
}  // namespace

void DebugMenu::OnLightsClicked(bool show) { Show(lights, show); }
void DebugMenu::OnSceneObjectClicked(bool show) { Show(sceneObject, show); }
void DebugMenu::OnPlantsClicked(bool show) { Show(plants, show); }
void DebugMenu::OnRocksClicked(bool show) { Show(rocks, show); }
void DebugMenu::OnFishClicked(bool show) { Show(fish, show); }
void DebugMenu::OnCausticsClicked(bool show) { Show(caustics, show); }
void DebugMenu::OnParticlesClicked(bool show) { Show(particles, show); }
void DebugMenu::OnSandClicked(bool show) { Show(sand, show); }
void DebugMenu::OnExitClicked() { gameObject()->SetActive(false); }

void DebugMenu::OnRestartClicked() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene || (scene->buildIndex < 0 && scene->path.empty())) {
    engine::Log::Warning("game", "DebugMenu: the active scene came from no file: nothing to reload");
    return;
  }
  // By build index when listed; a scene opened by its file path reloads from that file.
  if (scene->buildIndex >= 0)
    (void)engine::SceneManager::LoadScene(scene->buildIndex);
  else
    (void)engine::SceneManager::LoadScene(scene->path);
}

void DebugMenu::onFastclicked() { engine::Time::set_timeScale(10); }
void DebugMenu::onnormalClicked() { engine::Time::set_timeScale(1); }

void DebugMenu::VisitFields(engine::FieldVisitor& v) {
  v.Field("lights", lights);
  v.Field("sceneObject", sceneObject);
  v.Field("plants", plants);
  v.Field("rocks", rocks);
  v.Field("fish", fish);
  v.Field("caustics", caustics);
  v.Field("particles", particles);
  v.Field("sand", sand);
}

void DebugMenu::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("OnLightsClicked", &DebugMenu::OnLightsClicked);
  table.On("OnSceneObjectClicked", &DebugMenu::OnSceneObjectClicked);
  table.On("OnPlantsClicked", &DebugMenu::OnPlantsClicked);
  table.On("OnRocksClicked", &DebugMenu::OnRocksClicked);
  table.On("OnFishClicked", &DebugMenu::OnFishClicked);
  table.On("OnCausticsClicked", &DebugMenu::OnCausticsClicked);
  table.On("OnParticlesClicked", &DebugMenu::OnParticlesClicked);
  table.On("OnSandClicked", &DebugMenu::OnSandClicked);
  table.On("OnExitClicked", &DebugMenu::OnExitClicked);
  table.On("OnRestartClicked", &DebugMenu::OnRestartClicked);
  table.On("onFastclicked", &DebugMenu::onFastclicked);
  table.On("onnormalClicked", &DebugMenu::onnormalClicked);
}
