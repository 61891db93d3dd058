#include "framework/core/startup_ui.h"

#include <charconv>

#include "framework/core/vy_api.h"
#include "framework/core/vy_settings.h"
#include "framework/input/control_input.h"
#include "framework/input/universal_standalone_input_module.h"
#include "framework/vr/universal_vr_viewer.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/services/application.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/ui/text.h"

namespace Veyra {
namespace {

using VY::Settings::API::vySettings;

void SetActive(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

engine::GameObject* ObjectOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }

// The framework root's ready action; nothing without a root.
void PerformReadyAction() {
  if (VyApi* root = VyApi::_instance()) root->PerformReadyAction();
}

}  // namespace

int StartupUI::ParseFontSize(const std::string& value) {
  size_t b = value.find_first_not_of(" \t");
  size_t e = value.find_last_not_of(" \t");
  if (b == std::string::npos) return DEFAULT_FONT_SIZE;
  int size = 0;
  const char* first = value.data() + b;
  const char* last = value.data() + e + 1;
  auto [end, ec] = std::from_chars(first, last, size);
  // A size of zero or less would hide the message: only a positive whole number counts.
  if (ec != std::errc() || end != last || size <= 0) return DEFAULT_FONT_SIZE;
  return size;
}

void StartupUI::Awake() {
  _sceneLoadedId = engine::SceneManager::sceneLoaded().Add(
      [this](engine::Scene* scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
}

void StartupUI::OnDestroy() {
  if (_sceneLoadedId) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedId);
  _sceneLoadedId = 0;
}

void StartupUI::OnSceneLoaded(engine::Scene* scene) {
  if (scene && scene->buildIndex != 0 && IsAlive()) engine::Object::Destroy(gameObject());
}

void StartupUI::PlayIdle(engine::Button* button) {
  engine::Animator* animator = button ? button->GetComponent<engine::Animator>() : nullptr;
  if (!animator || animator->enabled()) return;  // already playing: let it run on
  animator->set_enabled(true);
  if (animator->runtimeAnimatorController()) animator->Play(IDLE_STATE, -1, 0);
}

void StartupUI::StopIdle(engine::Button* button) {
  engine::Animator* animator = button ? button->GetComponent<engine::Animator>() : nullptr;
  if (!animator || !animator->enabled()) return;
  // Back to the first pose, so the button does not stay caught mid-pulse.
  if (animator->runtimeAnimatorController()) animator->Play(IDLE_STATE, -1, 0);
  animator->set_enabled(false);
}

void StartupUI::Init() {
  StopIdle(buttonOK);
  StopIdle(buttonMore);
  SetActive(loadingRoot, false);
  SetActive(msgRoot, false);
}

void StartupUI::ActiveLoading(bool active) { SetActive(loadingRoot, active); }

void StartupUI::EnterVRMode() {
  _vrEnabled = true;
  if (canvas) {
    // A screen-space canvas follows the screen; in the world it keeps that size as its own.
    if (engine::RectTransform* rt = canvas->rectTransform(); rt && canvas->renderMode != engine::RenderMode::WorldSpace) {
      const engine::Vector2 size = canvas->ScreenSpaceSize();
      rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
      rt->anchoredPosition = {};
      rt->sizeDelta = size;
    }
    canvas->renderMode = engine::RenderMode::WorldSpace;
  }
  UniversalVRViewer* viewer = UniversalVRViewer::_instance();
  if (!viewer) return;
  // Taps and clicks reach the screen in the world through the viewer's camera, as gaze does.
  if (canvas && !canvas->worldCamera) {
    _eventCamera.set_camera(viewer->GetComponent<engine::Camera>());
    canvas->worldCamera = &_eventCamera;
  }
  engine::Transform* t = transform();
  t->SetParent(viewer->transform(), false);
  t->set_localPosition({0, 0, 600});
  t->set_localRotation(engine::Quaternion::identity());
  t->set_localScale({0.5f, 0.5f, 0.5f});
  if (canvas && canvas->transform() != t) {
    canvas->transform()->set_localPosition({});
    canvas->transform()->set_localRotation(engine::Quaternion::identity());
    canvas->transform()->set_localScale({1, 1, 1});
  }
}

void StartupUI::TryActivateMessage() {
  const std::string text = vySettings::GetVariable(VAR_TEXT, "");
  const std::string style = vySettings::GetVariable(VAR_STYLE, DEFAULT_STYLE);
  const std::string okLabel = vySettings::GetVariable(VAR_OK_LABEL, DEFAULT_OK_LABEL);
  const std::string moreLabel = vySettings::GetVariable(VAR_MORE_LABEL, DEFAULT_MORE_LABEL);
  const std::string moreUrl = vySettings::GetVariable(VAR_MORE_URL, "");
  const std::string fontSize = vySettings::GetVariable(VAR_FONT_SIZE, std::to_string(DEFAULT_FONT_SIZE));

  SetActive(msgRoot, !text.empty());
  if (text.empty()) {
    PerformReadyAction();
    Close(1);
    return;
  }

  if (VyApi* root = VyApi::_instance())
    root->gameObject()->SendMessage("_ShowStartMessage", {}, engine::SendMessageOptions::DontRequireReceiver);
  if (uiTxtMsg) {
    uiTxtMsg->text = text;
    uiTxtMsg->fontSize = ParseFontSize(fontSize);
  }
  if (uiTxtOK) uiTxtOK->text = okLabel;

  if (style == "update") {
    // The second button becomes the prominent one.
    engine::Image* okImage = buttonOK ? buttonOK->GetComponent<engine::Image>() : nullptr;
    engine::Image* moreImage = buttonMore ? buttonMore->GetComponent<engine::Image>() : nullptr;
    if (okImage && moreImage) std::swap(okImage->color, moreImage->color);
    if (uiTxtOK && uiTxtMore) std::swap(uiTxtOK->color, uiTxtMore->color);
  }

  SetActive(ObjectOf(buttonMore), !moreUrl.empty());
  if (!moreUrl.empty() && uiTxtMore) uiTxtMore->text = moreLabel;

  ControlInput* input = VyApi::IsInitDone() ? VyApi::Input() : nullptr;
  if (!input || !input->IsUsingMappedInput()) UseStandardInputModule();

  engine::EventSystem* es = eventSystem ? eventSystem : engine::EventSystem::current();
  if (es && buttonOK) es->SetSelectedGameObject(buttonOK->gameObject());
}

void StartupUI::UseStandardInputModule() {
  if (!eventSystem) return;
  engine::GameObject* go = eventSystem->gameObject();
  for (auto* gazeModule : go->GetComponents<UniversalStandaloneInputModule>()) gazeModule->set_enabled(false);
  engine::StandaloneInputModule* standard = nullptr;
  for (auto* m : go->GetComponents<engine::StandaloneInputModule>())
    if (!dynamic_cast<sdk::input::PlayerInputModule*>(m)) standard = m;
  if (!standard) standard = go->AddComponent<engine::StandaloneInputModule>();
  standard->set_enabled(true);
  eventSystem->UpdateModules();
}

void StartupUI::OnClickOK() {
  if (_finishing) return;  // one press finishes the screen; a second in the same frame is not another
  _finishing = true;
  (void)engine::PlayerPrefs::SetInt(PREF_OK_COUNT, engine::PlayerPrefs::GetInt(PREF_OK_COUNT, 0) + 1);
  (void)engine::PlayerPrefs::Save();
  SetActive(msgRoot, false);
  if (VyApi* root = VyApi::_instance(); root && root->showLoadingUI) ActiveLoading(true);
  StartCoroutine(FinishAfterFrame());
}

engine::Routine StartupUI::FinishAfterFrame() {
  co_await engine::WaitForEndOfFrame{};
  PerformReadyAction();
  Close(0);
}

void StartupUI::OnClickMore() {
  (void)engine::Application::OpenURL(vySettings::GetVariable(VAR_MORE_URL, ""));
}

void StartupUI::Close(float delay) {
  if (delay > 0 && eventSystem && eventSystem->IsAlive()) engine::Object::Destroy(eventSystem->gameObject());
  engine::Object::Destroy(gameObject(), delay);
}

void StartupUI::Update() {
  if (!msgRoot || !msgRoot->activeInHierarchy()) return;
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) {
    VyApi::QuitApp();
    return;
  }
  engine::EventSystem* es = eventSystem ? eventSystem : engine::EventSystem::current();
  engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected) {
    StopIdle(buttonOK);
    StopIdle(buttonMore);
  } else if (selected == ObjectOf(buttonOK)) {
    PlayIdle(buttonOK);
    StopIdle(buttonMore);
  } else if (selected == ObjectOf(buttonMore)) {
    StopIdle(buttonOK);
    PlayIdle(buttonMore);
  }
}

void StartupUI::VisitFields(engine::FieldVisitor& v) {
  v.Field("loadingRoot", loadingRoot);
  v.Field("msgRoot", msgRoot);
  v.Field("uiTxtMsg", uiTxtMsg);
  v.Field("buttonOK", buttonOK);
  v.Field("uiTxtOK", uiTxtOK);
  v.Field("buttonMore", buttonMore);
  v.Field("uiTxtMore", uiTxtMore);
  v.Field("eventSystem", eventSystem);
  v.Field("canvas", canvas);
}

void StartupUI::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("OnClickOK", &StartupUI::OnClickOK);
  table.On("OnClickMore", &StartupUI::OnClickMore);
}

}  // namespace Veyra
