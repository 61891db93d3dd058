#include "framework/vr/universal_vr_viewer.h"

#include "framework/input/gaze_crosshair.h"
#include "framework/vr/ready_vr.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace Veyra {

namespace {

// What UniversalVRViewer keeps for one run, held by the engine.
struct UniversalVRViewerState final : engine::EngineService {
  UniversalVRViewer* _instance = nullptr;
};

UniversalVRViewerState& UniversalVRViewerStateOf() { return engine::Engine::Current().Service<UniversalVRViewerState>(); }

}  // namespace

UniversalVRViewer*& UniversalVRViewer::_instance() { return UniversalVRViewerStateOf()._instance; }


namespace {
VRSystem* System() { return ReadyVR(); }
}  // namespace

void UniversalVRViewer::Awake() {
  _instance() = this;
  // A scene cannot name an object inside a prefab instance: take the reticle below the camera.
  if (!defaultReticle) defaultReticle = gameObject()->GetComponentInChildren<GazeCrosshair>(true);
  if (defaultReticle) defaultReticle->EnableCrosshair(false);
}

void UniversalVRViewer::OnDestroy() {
  if (_instance() == this) _instance() = nullptr;
}

void UniversalVRViewer::Start() { StartCoroutine(ViewerStart()); }

engine::Routine UniversalVRViewer::ViewerStart() {
  while (!VyApi::initDone()) co_await engine::WaitForEndOfFrame();
  VRSystem* vr = System();
  _vrEnabled = vr && vr->IsVREnabled();
  if (!vr) co_return;
  if (_vrEnabled && startMode == StartMode::KeepCurrent) vr->EnableReticle(enableReticleVR);
  if (startMode == StartMode::On) {
    const bool reticle = enableReticleVR;
    vr->EnableVR(true, [reticle](engine::Camera*) {
      if (VRSystem* s = System()) s->EnableReticle(reticle);
    });
  }
  if (startMode == StartMode::Off) {
    vr->EnableReticle(false);
    vr->EnableVR(false);
  }
}

void UniversalVRViewer::Update() {
  if (!VyApi::initDone()) return;
  VRSystem* vr = System();
  const bool now = vr && vr->IsVREnabled();
  if (now == _vrEnabled) return;
  _vrEnabled = now;
  if (vr) vr->EnableReticle(now ? enableReticleVR : false);
}

void UniversalVRViewer::EnableVR(bool turnOn) {
  if (VRSystem* vr = System()) vr->EnableVR(turnOn);
}

bool UniversalVRViewer::IsVREnabled() const { return vrMode(); }

bool UniversalVRViewer::vrMode() {
  VRSystem* vr = System();
  return vr && vr->IsVREnabled();
}

bool UniversalVRViewer::EscapePressed() const {
  VRSystem* vr = System();
  return vr && vr->IsRequestingExit();
}

void UniversalVRViewer::VisitFields(engine::FieldVisitor& v) {
  v.Field("startMode", startMode, {"Off", "On", "KeepCurrent"});
  v.Field("enableReticleVR", enableReticleVR);
  v.Field("defaultReticle", defaultReticle);
}

}  // namespace Veyra
