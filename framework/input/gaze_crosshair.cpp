#include "framework/input/gaze_crosshair.h"

#include "framework/input/gaze_camera.h"
#include "framework/input/gvr_gaze_responder.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"

namespace Veyra {

engine::Component* ResponderOf(engine::GameObject* go) {
  if (!go) return nullptr;
  for (const auto& c : go->Components()) {
    if (!c->IsAlive() || !c->IsEnabledFlag()) continue;
    if (dynamic_cast<IGvrGazeResponder*>(c.get())) return c.get();
  }
  return nullptr;
}

IGvrGazeResponder* AsResponder(engine::Component* c) { return c ? dynamic_cast<IGvrGazeResponder*>(c) : nullptr; }

void SwitchResponder(engine::WeakRef<engine::Component>& current, engine::Component* next) {
  engine::Component* old = current.Get();
  if (old == next) return;
  current = next;
  if (IGvrGazeResponder* r = AsResponder(old)) r->OnGazeExit();
  if (IGvrGazeResponder* r = AsResponder(next)) r->OnGazeEnter();
}

void GazeCrosshair::ShowCrosshair(bool visible) {
  if (crosshair && crosshair->gameObject()) crosshair->gameObject()->SetActive(visible && _enabled);
}

bool GazeCrosshair::IsVisible() const {
  return _enabled && crosshair && crosshair->gameObject() && crosshair->gameObject()->activeSelf();
}

void GazeCrosshair::EnableCrosshair(bool turnOn) {
  _enabled = turnOn;
  ShowCrosshair(turnOn);
}

engine::Vector3 GazeCrosshair::GetCrosshairPosition() const {
  return crosshair ? crosshair->position() : transform()->position();
}

void GazeCrosshair::SetCrosshairDistance(float distance) {
  if (!crosshair) return;
  const float s = defaultScale * distance;
  crosshair->set_localScale({s, s, s});
  crosshair->set_position(transform()->position());
  crosshair->set_rotation(transform()->rotation());
  crosshair->Translate(crosshair->forward() * distance, true);
}

IGvrGazeResponder* GazeCrosshair::CurrentGazeObject() const { return AsResponder(_currentGazeObject.Get()); }

void GazeCrosshair::OnUpdateOverUI(const engine::RaycastResult& result) {
  if (!_enabled) {
    ShowCrosshair(false);
    return;
  }
  if (onlyWhenOverUI) ShowCrosshair(result.isValid());
  float distance = defaultDistance;
  if (depthAlign && result.isValid()) distance = result.distance;
  else if (depthAlign3D && _hitDistanceScenery > 0 && _hitDistanceScenery < defaultDistance) distance = _hitDistanceScenery;
  SetCrosshairDistance(distance);
}

void GazeCrosshair::Start() {
  if (onlyWhenOverUI) ShowCrosshair(false);
  SetCrosshairDistance(defaultDistance);
}

void GazeCrosshair::SetCurrentGazeObject(engine::Component* responder) { SwitchResponder(_currentGazeObject, responder); }

void GazeCrosshair::Update() {
  if (!_enabled || rayCastObjectDistance <= 0) {
    SetCurrentGazeObject(nullptr);
    return;
  }
  engine::Camera* camera = GazeCamera();
  if (!camera) return;
  const engine::Vector3 screen = camera->WorldToScreenPoint(GetCrosshairPosition());
  // From the eye, as the reticle and the UI hits are measured.
  const engine::Ray ray(camera->transform()->position(), camera->ScreenPointToRay({screen.x, screen.y, 0}).direction);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(ray, hit, rayCastObjectDistance) && hit.collider) {
    _hitDistanceScenery = hit.distance;
    SetCurrentGazeObject(ResponderOf(hit.collider->gameObject()));
  } else {
    _hitDistanceScenery = 0;
    SetCurrentGazeObject(nullptr);
  }
}

void GazeCrosshair::OnDisable() { SetCurrentGazeObject(nullptr); }

void GazeCrosshair::VisitFields(engine::FieldVisitor& v) {
  v.Field("onlyWhenOverUI", onlyWhenOverUI);
  v.Field("depthAlign", depthAlign);
  v.Field("depthAlign3D", depthAlign3D);
  v.Field("defaultDistance", defaultDistance);
  v.Field("defaultScale", defaultScale);
  v.Field("rayCastObjectDistance", rayCastObjectDistance);
  v.Required("crosshair", crosshair);
}

}  // namespace Veyra
