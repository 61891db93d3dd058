// CameraRotation: turns a camera by dragging the first touch, the way a phone's view is
// turned in normal mode. A full-height drag pitches 90 degrees, a full-width drag yaws 180.
// When enabled it continues from the view's present angles, so pausing (which disables it)
// and resuming never snaps the view back.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class CameraRotation : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(CameraRotation)

  float minX = -80;        ///< pitch limit, degrees
  float maxX = 80;         ///< pitch limit, degrees
  bool clampedY = false;   ///< whether the yaw is limited
  float minY = -80;        ///< yaw limit when clampedY
  float maxY = 80;         ///< yaw limit when clampedY
  bool reversed = true;    ///< invert the drag direction
  engine::Vector3 firstpoint;   ///< touch position at the start of the drag
  engine::Vector3 secondpoint;  ///< touch position now
  float xAngle = 0;        ///< current pitch
  float yAngle = 0;        ///< current yaw
  float xAngTemp = 0;      ///< pitch at the start of the drag
  float yAngTemp = 0;      ///< yaw at the start of the drag

  /// The current engine's enabled drag cameras.
  [[nodiscard]] static const std::vector<CameraRotation*>& Enabled();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
};
