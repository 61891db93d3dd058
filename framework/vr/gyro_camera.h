// GyroCamera: drives its object from the phone's gyroscope, with a yaw calibration that
// declares the current view the straight-ahead direction. On a device without a gyroscope
// it disables itself at its first frame and leaves the object as it was.
// The platform reports the attitude as the orientation of the view through the phone in
// the engine's world (identity: level, looking along +z), so the corrections a platform
// with another attitude convention needs are the identity here (ATTITUDE_TO_CAMERA).
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace Veyra {

class GyroCamera : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(GyroCamera)

  /// The turn from the platform's attitude to the camera's frame (identity on this platform).
  static constexpr engine::Quaternion ATTITUDE_TO_CAMERA = engine::Quaternion::identity();

  /// Add the parent's rotation on top of the gyroscope's (usually true).
  bool localRotation = true;
  /// World yaw of the object at its first frame (degrees).
  float initialYAngle = 0;
  /// World yaw after the last gyroscope step (degrees).
  float appliedGyroYAngle = 0;
  /// Yaw removed from every frame (usually 0).
  float calibrationYAngle = 0;

  /// From the next frame on, the current gyroscope yaw counts as the starting yaw.
  void CalibrateYAngle();

  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Veyra
