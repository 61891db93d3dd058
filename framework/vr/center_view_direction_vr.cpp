#include "framework/vr/center_view_direction_vr.h"

#include "framework/vr/no_gyro_head_tracking.h"
#include "framework/vr/ready_vr.h"
#include "framework/vr/universal_vr_viewer.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

namespace Veyra {

void CenterViewDirectionVR::Start() {
  _vrCam = engine::FindObjectOfType<UniversalVRViewer>();
  _viewAngle = transform()->eulerAngles();
  if (!onlyVR || UniversalVRViewer::vrMode()) RecenterOrigional();
}

void CenterViewDirectionVR::TurnCameraTo(float yaw) {
  UniversalVRViewer* viewer = _vrCam.Get();
  if (!viewer) return;
  transform()->Rotate({0, yaw - viewer->transform()->eulerAngles().y, 0}, false);
}

void CenterViewDirectionVR::RecenterOrigional() {
  UniversalVRViewer* viewer = _vrCam.Get();
  if (!viewer || viewer->GetComponent<NoGyroHeadTracking>()) return;
  TurnCameraTo(_viewAngle.y);
}

void CenterViewDirectionVR::RecenterCurrent() { TurnCameraTo(transform()->eulerAngles().y); }

void CenterViewDirectionVR::RecenterOnTarget(engine::Transform* target) {
  if (!_vrCam.Get() || !target) return;
  transform()->LookAt(target->position());
  RecenterCurrent();
}

void CenterViewDirectionVR::VisitFields(engine::FieldVisitor& v) { v.Field("onlyVR", onlyVR); }

}  // namespace Veyra
