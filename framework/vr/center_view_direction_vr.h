// CenterViewDirectionVR: on the head rig (the VR camera's parent); turns the rig about the
// vertical axis so that the player's view faces a chosen direction: the rig's forward at
// scene start, its forward now, or a target. A head tracked by NoGyroHeadTracking is never
// recentred to the start (its compass heading is absolute).
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class Transform;
}

namespace Veyra {

class UniversalVRViewer;

class CenterViewDirectionVR : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(CenterViewDirectionVR)

  /// Recentre at start only while VR is on (usually true).
  bool onlyVR = true;
  /// The rig's world Euler angles at start.
  engine::Vector3 _viewAngle;
  /// The VR viewer found at start, or none.
  engine::WeakRef<UniversalVRViewer> _vrCam;

  /// Turns the view back to the rig's forward at scene start.
  void RecenterOrigional();
  /// Turns the view to the rig's current forward.
  void RecenterCurrent();
  /// Turns the rig toward `target`, then the view to it.
  void RecenterOnTarget(engine::Transform* target);

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  /// Turns the rig about its own vertical axis so the camera's world yaw becomes `yaw`.
  void TurnCameraTo(float yaw);
};

}  // namespace Veyra
