#include "game/camera/camera_pivot.h"

#include "game/flow/application_model.h"
#include "platform/engine/core/transform.h"

bool CameraPivot::VRMode() const { return ApplicationModel::vrEnabled(); }

void CameraPivot::Awake() { normalLocalPosition_ = transform()->localPosition(); }

// Before the first frame is drawn, so the first VR picture is already taken from the player.
void CameraPivot::Start() { Place(VRMode()); }

void CameraPivot::LateUpdate() {
  const bool vr = VRMode();
  if (!placed_ || vr != placedVR_) Place(vr);
}

void CameraPivot::Place(bool vr) {
  transform()->set_localPosition(vr ? vrLocalPosition : normalLocalPosition_);
  placed_ = true;
  placedVR_ = vr;
}

void CameraPivot::VisitFields(engine::FieldVisitor& v) { v.Field("vrLocalPosition", vrLocalPosition); }
