#include "app/startup_screen.h"

#include <algorithm>
#include <cmath>

#include "framework/core/vy_api.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_scaler.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace app {
namespace {

using namespace engine;

// How much of the next stage's share a waiting stage creeps into, and how fast.
constexpr float CREEP_SHARE = 0.6f;
constexpr double CREEP_SECONDS = 1.5;
// How quickly the bar follows its target (per second).
constexpr float FOLLOW_RATE = 14.0f;

// A point-anchored element of `size` at `position` from the parent's centre.
RectTransform* Place(GameObject* go, Vector2 position, Vector2 size) {
  RectTransform* rt = RectTransform::Ensure(go);
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

// Stretched over the whole parent.
void Stretch(GameObject* go) {
  RectTransform* rt = RectTransform::Ensure(go);
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, 0};
}

Image* Panel(GameObject* parent, const char* name, Color colour) {
  GameObject* go = GameObject::Create(name, parent);
  Image* image = go->AddComponent<Image>();
  image->color = colour;
  image->raycastTarget = false;  // nothing to press: input goes to what lies under it
  return image;
}

bool VROn() {
  Veyra::VyApi* root = Veyra::VyApi::_instance();  // not the accessor: it would initialise at once
  return root && root->_vrSystem && root->_vrSystem->IsVREnabled();
}

}  // namespace

StartupScreen* BuildStartupScreen(const std::string& bootScene) {
  GameObject* root = GameObject::Create(StartupScreen::OBJECT_NAME);
  root->layer = 5;  // UI
  Engine::Current().DontDestroyOnLoad(root);
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = StartupScreen::SORTING_ORDER;
  CanvasScaler* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  Stretch(root);

  // The menu's deep water, so the change to the menu is a change of content, not of light.
  Image* backdrop = Panel(root, "Backdrop", {0.016f, 0.11f, 0.165f, 1});
  Stretch(backdrop->gameObject());

  GameObject* titleObject = GameObject::Create("Title", root);
  Place(titleObject, {0, 40}, {1000, 110});
  Text* title = titleObject->AddComponent<Text>();
  title->text = StartupScreen::TITLE;
  title->fontSize = 80;
  title->alignment = TextAnchor::MiddleCenter;
  title->color = {1, 1, 1, 1};
  title->raycastTarget = false;

  Image* track = Panel(root, "Progress", {0.05f, 0.24f, 0.32f, 1});
  Place(track->gameObject(), {0, -60}, {480, 12});
  Image* fill = Panel(track->gameObject(), "Fill", {0.61f, 0.8f, 0.88f, 1});
  Stretch(fill->gameObject());
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillOrigin = Image::ORIGIN_LEFT;
  fill->set_fillAmount(0);

  StartupScreen* screen = root->AddComponent<StartupScreen>();
  screen->bar = fill;
  screen->title = title;
  screen->bootScene = bootScene;
  return screen;
}

void StartupScreen::Awake() {
  sceneLoadedId_ = SceneManager::sceneLoaded().Add([this](Scene* scene, LoadSceneMode) { OnSceneLoaded(scene); });
}

void StartupScreen::OnDestroy() {
  if (sceneLoadedId_) SceneManager::sceneLoaded().Remove(sceneLoadedId_);
  sceneLoadedId_ = 0;
}

void StartupScreen::OnSceneLoaded(Scene* scene) {
  if (!scene || scene->name == bootScene || !IsAlive()) return;
  Close();
}

void StartupScreen::Close() {
  // Hidden now: a destroy only takes effect after the next frame has been drawn.
  gameObject()->SetActive(false);
  Object::Destroy(gameObject());
}

float StartupScreen::ShownProgress() const { return bar ? bar->fillAmount() : 0; }

float StartupScreen::TargetProgress() const {
  const float progress = Veyra::VyApi::StartupProgress();
  if (progress >= 1) return 1;
  const double waiting = std::max(0.0, static_cast<double>(Time::realtimeSinceStartup()) - stageSince_);
  const float creep = CREEP_SHARE * static_cast<float>(1 - std::exp(-waiting / CREEP_SECONDS));
  return std::min(1.0f, progress + creep / Veyra::VyApi::STARTUP_STAGES);
}

void StartupScreen::Update() {
  if (VROn()) {
    Close();
    return;
  }
  if (Veyra::VyApi::DidShowStartMessage()) {
    // The framework's start message reads over the backdrop alone.
    if (title) title->gameObject()->SetActive(false);
    if (bar && bar->transform()->parent()) bar->transform()->parent()->gameObject()->SetActive(false);
    return;
  }
  const float progress = Veyra::VyApi::StartupProgress();
  if (progress != stageProgress_) {
    stageProgress_ = progress;
    stageSince_ = Time::realtimeSinceStartup();
  }
  if (!bar) return;
  const float shown = bar->fillAmount(), target = TargetProgress();
  const float step = std::min(1.0f, Time::unscaledDeltaTime() * FOLLOW_RATE);
  bar->set_fillAmount(shown + (target - shown) * step);
}

}  // namespace app
