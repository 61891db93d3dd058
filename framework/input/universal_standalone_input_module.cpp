#include "framework/input/universal_standalone_input_module.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/core/vy_api.h"
#include "framework/input/gaze_crosshair.h"
#include "framework/input/gaze_interaction.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/execute_events.h"
#include "platform/engine/ui/ui_input_source.h"

namespace Veyra {
namespace {

float Now() { return engine::Time::realtimeSinceStartup(); }

}  // namespace

float UniversalStandaloneInputModule::ValidGazeTime(float seconds, const std::string& source) {
  if (std::isfinite(seconds) && seconds > 0) return seconds;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%g", static_cast<double>(seconds));
  char fallback[32];
  std::snprintf(fallback, sizeof fallback, "%g", static_cast<double>(DEFAULT_GAZE_TIME));
  engine::Log::Warning("veyra", source + " " + shown + " is not a dwell time (seconds above 0): " + fallback +
                                    " s is used");
  return DEFAULT_GAZE_TIME;
}

float UniversalStandaloneInputModule::DwellTime() {
  if (std::isfinite(GazeTimeInSeconds) && GazeTimeInSeconds > 0) return GazeTimeInSeconds;
  // Said once for each bad value, not every frame (NaN compares unequal to itself: by bits).
  if (!refusedOnce_ || std::memcmp(&refusedGazeTime_, &GazeTimeInSeconds, sizeof(float)) != 0) {
    (void)ValidGazeTime(GazeTimeInSeconds, "GazeTimeInSeconds");
    refusedGazeTime_ = GazeTimeInSeconds;
    refusedOnce_ = true;
  }
  return DEFAULT_GAZE_TIME;
}

bool UniversalStandaloneInputModule::ShouldActivateModule() {
  if (!VyApi::IsInitDone()) return false;
  if (GazeVRModeOn()) return true;
  if (!activeOnceForInit) {
    activeOnceForInit = true;
    return true;
  }
  return PlayerInputModule::ShouldActivateModule();
}

void UniversalStandaloneInputModule::Process() {
  if (!VyApi::IsInitDone()) return;
  if (GazeVRInputOn()) {
    HandleLook();
    HandleSelection();
    return;
  }
  PlayerInputModule::Process();
}

ControlInput* UniversalStandaloneInputModule::NamedInput() const {
  return VyApi::IsInitDone() ? VyApi::Input() : nullptr;
}

void UniversalStandaloneInputModule::RaycastGaze(engine::Camera* camera) {
  engine::EventSystem* es = eventSystem();
  raycastResultCache.clear();
  if (!es) return;
  // World-space canvases have no event camera of their own in scene files: in VR they are
  // seen through the VR camera, only for the gaze pointer's cast.
  gazeCamera_.set_camera(camera);
  std::vector<engine::Canvas*> lent;
  if (camera)
    for (engine::Canvas* c : engine::Canvas::AllCanvases())
      if (c->renderMode == engine::RenderMode::WorldSpace && c->isRootCanvas() && !c->worldCamera) {
        c->worldCamera = &gazeCamera_;
        lent.push_back(c);
      }
  es->RaycastAll(*pointerEventData, raycastResultCache);
  for (engine::Canvas* c : lent) c->worldCamera = nullptr;
}

void UniversalStandaloneInputModule::HandleLook() {
  if (!pointerEventData) pointerEventData = std::make_unique<engine::PointerEventData>(eventSystem());
  engine::PointerEventData& data = *pointerEventData;

  GazeCrosshair* pointer = _pointer.Get();
  if (!pointer) _pointer = pointer = engine::FindObjectOfType<GazeCrosshair>();
  if (!pointer) {
    engine::Log::Error("veyra", "Gaze input requires a Crosshair");
    return;
  }

  engine::Camera* camera = GazeCamera();
  if (camera) {
    engine::Vector3 screen = camera->WorldToScreenPoint(pointer->GetCrosshairPosition());
    data.position = {screen.x, screen.y};
  }
  data.delta = {};

  RaycastGaze(camera);
  data.pointerCurrentRaycast = FindFirstRaycast(raycastResultCache);
  raycastResultCache.clear();
  CurrentRaycast = data.pointerCurrentRaycast;
  pointer->OnUpdateOverUI(CurrentRaycast);
  ProcessMove(data);
}

bool UniversalStandaloneInputModule::SubmitClicks() const {
  if (mode == GazeMode::Click) return true;
  if (mode != GazeMode::GazeIfNoController) return false;
  ControlInput* in = NamedInput();
  return in && in->WasControllerUsed();
}

GazeMode UniversalStandaloneInputModule::EffectiveMode() {
  if (mode != GazeMode::GazeIfNoController) return mode;
  ControlInput* in = NamedInput();
  if (in && in->WasControllerUsed()) {
    mode = GazeMode::Click;  // for good
    return GazeMode::Click;
  }
  return GazeMode::Gaze;
}

void UniversalStandaloneInputModule::DetectTap() {
  engine::UIInputSource& in = input();
  bool down = in.GetMouseButtonDown(0);
  bool up = in.GetMouseButtonUp(0);
  engine::Vector2 at = in.mousePosition();
  if (in.touchSupported() && in.touchCount() > 0) {
    engine::Touch touch = in.GetTouch(0);
    at = touch.position;
    down = down || touch.phase == engine::TouchPhase::Began;
    up = up || touch.phase == engine::TouchPhase::Ended;
  }
  const engine::Vector3 now{at.x, at.y, 0};
  if (down) mouseDownPos = now;
  else if (up && (mouseDownPos - now).SqrMagnitude() < TAP_DRAGMARGIN) tapDetected = true;
}

void UniversalStandaloneInputModule::HandleSelection() {
  const float now = Now();
  const float dwell = DwellTime();
  engine::GameObject* entered = pointerEventData ? pointerEventData->pointerEnter.Get() : nullptr;
  if (!entered) {
    if (engine::GameObject* old = currentLookAtHandler.Get()) GazeExit(old);
    currentLookAtHandler = nullptr;
    gazePercentage = 0;
  } else {
    const GazeMode effective = EffectiveMode();
    DetectTap();

    engine::GameObject* target = engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(entered);
    engine::GameObject* current = currentLookAtHandler.Get();
    if (target != current) {
      if (current) GazeExit(current);
      currentLookAtHandler = target;
      gazePercentage = 0;
      currentLookAtHandlerClickTime = now + dwell;
      if (target) GazeEnter(target);
    } else if (gazePercentage < 1) {
      GazeInteraction* gi = _gi.Get();
      if (!gi || gi->IsInteractable()) {
        const float elapsed = now - (currentLookAtHandlerClickTime - dwell);
        gazePercentage = elapsed < dwell ? elapsed / dwell : 1;
        if (effective == GazeMode::Gaze && target) GazeUpdate(target, gazePercentage);
      }
      if (gi && !gi->IsInteractable()) gazePercentage = 0;
    }

    // A click needs something to click: a tap on a panel with no button does nothing.
    bool click = false;
    GazeInteraction* gi = _gi.Get();
    if (currentLookAtHandler.Get() && gi && effective == GazeMode::Gaze && gi->IsInteractable()) {
      click = now > currentLookAtHandlerClickTime;
    } else if (currentLookAtHandler.Get() && effective == GazeMode::Click) {
      ControlInput* in = NamedInput();
      click = tapDetected || (in && in->GetButtonDown(ControlInput::_SUBMIT));
    }
    if (click) Click();
  }
  if (tapDetected) {
    tapDetected = false;
    mouseDownPos = {};
  }
}

void UniversalStandaloneInputModule::Click() {
  engine::EventSystem* es = eventSystem();
  engine::GameObject* target = currentLookAtHandler.Get();
  if (!es || !target) return;
  engine::PointerEventData& data = *pointerEventData;
  if (engine::GameObject* old = es->currentSelectedGameObject()) engine::Log::Info("veyra", "old" + old->name);
  es->SetSelectedGameObject(target, data);
  engine::ExecuteEvents::ExecuteHierarchy(target, data, &engine::ISubmitHandler::OnSubmit);
  engine::Log::Info("veyra", "CLICK");
  // The submit may have destroyed or replaced the target (a button that loads a scene).
  if (engine::GameObject* still = currentLookAtHandler.Get()) GazeSelect(still);
  currentLookAtHandlerClickTime = NEVER;
  gazePercentage = 1;
  if (engine::GameObject* selected = es->currentSelectedGameObject())
    engine::ExecuteEvents::ExecuteHierarchy(selected, data, &engine::IDeselectHandler::OnDeselect);
}

void UniversalStandaloneInputModule::GazeEnter(engine::GameObject* target) {
  OnGazeEnter.Invoke(target);
  // The element's own GazeInteraction (on it or above it), never another element's.
  GazeInteraction* gi = GazeInteraction::Of(target);
  _gi = gi;
  if (gi) gi->OnGazeEnter(target);
  if (GazeCrosshair* p = _pointer.Get()) p->OnGazeEnter(target);
}

void UniversalStandaloneInputModule::GazeExit(engine::GameObject* target) {
  OnGazeExit.Invoke(target);
  if (GazeInteraction* gi = _gi.Get()) gi->OnGazeExit(target);
  _gi = nullptr;
  if (GazeCrosshair* p = _pointer.Get()) p->OnGazeExit(target);
}

void UniversalStandaloneInputModule::GazeUpdate(engine::GameObject* target, float percentage) {
  GazeInteraction* gi = _gi.Get();
  if (gi && !gi->IsInteractable()) return;
  OnGazeUpdate.Invoke(target, percentage);
  if (gi) gi->OnGazeUpdate(target, percentage);
  if (GazeCrosshair* p = _pointer.Get()) p->OnGazeUpdate(target, percentage);
}

void UniversalStandaloneInputModule::GazeSelect(engine::GameObject* target) {
  GazeInteraction* gi = _gi.Get();
  if (gi && !gi->IsInteractable()) return;
  OnGazeSelect.Invoke(target);
  if (gi) gi->OnGazeSelect(target);
  if (GazeCrosshair* p = _pointer.Get()) p->OnGazeSelect(target);
}

void UniversalStandaloneInputModule::VisitFields(engine::FieldVisitor& v) {
  PlayerInputModule::VisitFields(v);
  v.Field("mode", mode, {"Click", "Gaze", "GazeIfNoController"});
  v.Field("GazeTimeInSeconds", GazeTimeInSeconds);
}

}  // namespace Veyra
