#include "framework/input/gaze_camera.h"

#include "framework/core/build_profile.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/vr/ready_vr.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"

namespace Veyra {

engine::Camera* GazeCamera() {
  if (VRSystem* vr = ReadyVR()) return vr->GetVRCamera();
  return engine::Camera::main();
}

bool GazeVRModeOn() {
  VRSystem* vr = ReadyVR();
  return vr && vr->IsVREnabled();
}

bool GazeVRInputOn() {
  if (!GazeVRModeOn()) return false;
  Veyra::Settings* settings = VyApi::Settings();
  const BuildProfile* bp = settings ? settings->BuildProfile() : nullptr;
  return bp ? bp->inputVRGaze : BuildProfile{}.inputVRGaze;
}

engine::UIRay GazeUICamera::ScreenPointToRay(engine::Vector2 screenPoint) const {
  if (!camera_ || !camera_->IsAlive()) return {};
  engine::Ray ray = camera_->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  engine::Vector3 eye = camera_->transform()->position();
  return {eye, ray.direction};
}

engine::Vector3 GazeUICamera::WorldToScreenPoint(engine::Vector3 worldPoint) const {
  if (!camera_ || !camera_->IsAlive()) return {};
  return camera_->WorldToScreenPoint(worldPoint);
}

}  // namespace Veyra
