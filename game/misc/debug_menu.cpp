#include "game/misc/debug_menu.h"

#include "platform/engine/core/enabled_list.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/toggle.h"

namespace {
void Show(engine::GameObject* go, bool show) {
  if (go) go->SetActive(show);
}

// The direct child of `root` named `name`, or null.
engine::GameObject* ChildNamed(engine::GameObject* root, const char* name) {
  engine::Transform* t = root->transform();
  // When several children share the name, the one with the lowest index wins.
  for (size_t i = 0; i < t->childCount(); ++i)
    if (engine::Transform* child = t->GetChild(i); child && child->gameObject()->name == name)
      return child->gameObject();
  return nullptr;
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

// Open, IsOpen and OnExitClicked all ask here, so they agree on which object is the panel.
engine::GameObject* DebugMenu::Panel() const { return panel ? panel : gameObject(); }

// A panel that is switched on under an inactive parent counts as closed.
bool DebugMenu::IsOpen() const { return Panel()->activeInHierarchy(); }

bool DebugMenu::AnyOpen() {
  // Only enabled menus are listed, so a panel left showing by a disabled DebugMenu does not count.
  for (DebugMenu* menu : engine::EnabledList<DebugMenu>::Items())
    if (menu->IsOpen()) return true;
  return false;
}

void DebugMenu::OnEnable() { engine::EnabledList<DebugMenu>::Add(this); }

void DebugMenu::OnDisable() { engine::EnabledList<DebugMenu>::Remove(this); }

bool DebugMenu::Covered() const {
  for (engine::GameObject* screen : closeWhileShown)
    if (screen && screen->IsAlive() && screen->activeInHierarchy()) return true;
  return false;
}

void DebugMenu::Open() {
  if (Covered()) return;
  engine::GameObject* shown = Panel();
  shown->SetActive(true);
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return;
  engine::Selectable* first = shown->GetComponentInChildren<engine::Toggle>();
  if (!first) first = shown->GetComponentInChildren<engine::Selectable>();
  if (first) es->SetSelectedGameObject(first->gameObject());
}

void DebugMenu::OnExitClicked() {
  engine::GameObject* shown = Panel();
  // The selection leaves with the panel; one elsewhere (the pause menu's) stays.
  if (engine::EventSystem* es = engine::EventSystem::current())
    if (engine::GameObject* selected = es->currentSelectedGameObject();
        selected && selected->transform()->IsChildOf(shown->transform()))
      es->SetSelectedGameObject(nullptr);
  shown->SetActive(false);
}

void DebugMenu::OnRestartClicked() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  // Index 0 is a valid scene, so only a negative index counts as unlisted. A scene with index -1
  // and a path still reloads; one with index -1 and an empty path stops here.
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

void DebugMenu::SetTimeScale(float scale) {
  // Time scale 0 is the pause: changing it would resume the game behind the pause menu.
  if (engine::Time::timeScale() == 0) {
    // Only the latest choice is kept: Fast then Normal in one pause resumes at 1. Zero can stand
    // for nothing pending because both speeds, 10 and 1, are above it.
    pendingTimeScale_ = scale;
    return;
  }
  // Update calls this method with the pending value, so it must be cleared here; otherwise a
  // pending 10 would be applied again every frame and override later changes.
  pendingTimeScale_ = 0;
  engine::Time::set_timeScale(scale);
}

void DebugMenu::onFastclicked() { SetTimeScale(FAST_TIME_SCALE); }
void DebugMenu::onnormalClicked() { SetTimeScale(NORMAL_TIME_SCALE); }

void DebugMenu::FillGroupsFromEnvironment() {
  if (!environment) return;
  struct Group {
    // A reference to the member pointer, so the assignment in the loop fills the DebugMenu field
    // itself, even though g is const.
    engine::GameObject*& field;
    const char* name;
  };
  // sceneObject is not in this list, so the name lookup never fills it.
  for (const Group& g : {Group{lights, "Lights"}, Group{plants, "Plants"}, Group{rocks, "Rocks"},
                         Group{fish, "Fish"}, Group{caustics, "Caustics"}, Group{particles, "Particles"},
                         Group{sand, "Sand"}}) {
    // An object already set wins over a child with the matching name.
    if (g.field) continue;
    g.field = ChildNamed(environment, g.name);
    if (!g.field)
      engine::Log::Warning("game", std::string("DebugMenu: '") + environment->name + "' has no child '" + g.name +
                                       "': its toggle does nothing");
  }
}

void DebugMenu::Awake() {
  FillGroupsFromEnvironment();
  key_ = engine::KeyCode::None;
  // An empty toggleKey skips the lookup and leaves key_ at None without a warning.
  if (!toggleKey.empty() && !engine::KeyCodeFromName(toggleKey, key_))
    engine::Log::Warning("game", "DebugMenu: unknown key '" + toggleKey + "': no key opens the panel");
}

void DebugMenu::Update() {
  // A pending speed waits for the pause to end, whoever ends it.
  if (pendingTimeScale_ > 0 && engine::Time::timeScale() != 0) SetTimeScale(pendingTimeScale_);
  if (Covered()) return;
  if (key_ == engine::KeyCode::None || !engine::Input::GetKeyDown(key_)) return;
  if (IsOpen())
    OnExitClicked();
  else
    Open();
}

void DebugMenu::LateUpdate() {
  // After every update of the frame: a run that ended in this frame shows no panel over it.
  if (Covered() && IsOpen()) OnExitClicked();
}

void DebugMenu::VisitFields(engine::FieldVisitor& v) {
  v.Field("lights", lights);
  v.Field("sceneObject", sceneObject);
  v.Field("plants", plants);
  v.Field("rocks", rocks);
  v.Field("fish", fish);
  v.Field("caustics", caustics);
  v.Field("particles", particles);
  v.Field("sand", sand);
  v.Field("environment", environment);
  v.Field("panel", panel);
  v.Field("toggleKey", toggleKey);
  v.Field("closeWhileShown", closeWhileShown);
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
