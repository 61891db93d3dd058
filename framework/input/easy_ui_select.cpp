#include "framework/input/easy_ui_select.h"

#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/input/control_input.h"
#include "framework/input/gaze_camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/selectable.h"

namespace Veyra {

namespace {

// What EasyUiSelect keeps for one run, held by the engine.
struct EasyUiSelectState final : engine::EngineService {
  bool detectedMouseInput = false;
};

EasyUiSelectState& EasyUiSelectStateOf() { return engine::Engine::Current().Service<EasyUiSelectState>(); }

}  // namespace

bool& EasyUiSelect::detectedMouseInput() { return EasyUiSelectStateOf().detectedMouseInput; }


namespace {

ControlInput* NamedInput() { return VyApi::IsInitDone() ? VyApi::Input() : nullptr; }

bool ControllerUsed() {
  ControlInput* in = NamedInput();
  return in && in->WasControllerUsed();
}

bool OnTV() {
  Veyra::Settings* s = VyApi::IsInitDone() ? VyApi::Settings() : nullptr;
  return s && s->GetDeviceType() == DeviceType::TV;
}

}  // namespace

void EasyUiSelect::Start() {
  if (VyApi::IsInitDone()) Init();
  else StartCoroutine(InitWhenReady());
}

void EasyUiSelect::OnEnable() {
  if (!initOnEnable) return;
  StartCoroutine(InitWhenReady());
  initOnEnable = false;
}

void EasyUiSelect::OnDisable() {
  initOnEnable = true;
  _readyForUse = false;
}

engine::Routine EasyUiSelect::InitWhenReady() {
  do co_await engine::WaitForEndOfFrame{};
  while (!VyApi::IsInitDone());
  Init();
}

void EasyUiSelect::Init() {
  if (conditionalHighlight) InitConditionalHighlight();
  wasControllerUsed = ControllerUsed();
  waitingForInput = false;
  if (mode == EasyUiSelectMode::WairForControllerInputOnce && !wasControllerUsed) {
    waitingForInput = true;
    ClearSelection();
  } else if (mode == EasyUiSelectMode::WairForControllerInput) {
    waitingForInput = true;
    ClearSelection();
  }
  if (waitingForInput) {
    if (!(forceImmediateOnTV && OnTV())) {
      _readyForUse = true;
      return;
    }
    waitingForInput = false;
  }
  if (!GazeVRModeOn()) SetFirstSelect(true);
  _readyForUse = true;
}

void EasyUiSelect::Update() {
  if (!_readyForUse || GazeVRModeOn()) return;
  if (conditionalHighlight) {
    if (!wasControllerUsed && ControllerUsed()) {
      wasControllerUsed = true;
      InitConditionalHighlight();
    } else if (seeMouseAsController && !detectedMouseInput() && DetectMouseInput()) {
      detectedMouseInput() = true;
      InitConditionalHighlight();
    }
  }
  if (waitingForInput) {
    if (CheckControlInput()) {
      waitingForInput = false;
      SetFirstSelect(true);
    }
  } else if (recover) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (es && !es->currentSelectedGameObject()) SetFirstSelect(true);
  }
}

bool EasyUiSelect::CheckControlInput() {
  ControlInput* in = NamedInput();
  if (!in) return false;
  return (!horizontal.empty() && in->GetAxis(horizontal) != 0) || (!vertical.empty() && in->GetAxis(vertical) != 0) ||
         (!submit.empty() && in->GetButton(submit));
}

bool EasyUiSelect::DetectMouseInput() {
  return (engine::Input::GetAxis("Mouse X") != 0 || engine::Input::GetAxis("Mouse Y") != 0) &&
         engine::Input::TouchCount() == 0;
}

void EasyUiSelect::SetFirstSelect(bool forceSelection) {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es || (es->currentSelectedGameObject() && !forceSelection) || !firstSelected) return;
  es->SetSelectedGameObject(nullptr);
  es->SetSelectedGameObject(firstSelected);
  es->firstSelectedGameObject = firstSelected;
}

void EasyUiSelect::ClearSelection() {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return;
  es->SetSelectedGameObject(nullptr);
  es->firstSelectedGameObject = nullptr;
}

void EasyUiSelect::InitConditionalHighlight() {
  engine::Color highlight = noController;
  if (GazeVRInputOn()) highlight = vrGazing;
  else if ((conditionalHighlight && detectedMouseInput() && seeMouseAsController) || ControllerUsed() ||
           (OnTV() && assumeControllerOnTV))
    highlight = controllerUsed;
  for (engine::Selectable* s : engine::FindObjectsOfType<engine::Selectable>()) s->colors.highlightedColor = highlight;
}

void EasyUiSelect::VisitFields(engine::FieldVisitor& v) {
  v.Field("firstSelected", firstSelected);
  v.Field("mode", mode, {"Immediate", "WairForControllerInput", "WairForControllerInputOnce"});
  v.Field("forceImmediateOnTV", forceImmediateOnTV);
  v.Field("recover", recover);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("submit", submit);
  v.Field("conditionalHighlight", conditionalHighlight);
  v.Field("noController", noController);
  v.Field("controllerUsed", controllerUsed);
  v.Field("vrGazing", vrGazing);
  v.Field("seeMouseAsController", seeMouseAsController);
  v.Field("assumeControllerOnTV", assumeControllerOnTV);
}

}  // namespace Veyra
