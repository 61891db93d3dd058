// CameraRotation: turns a camera by dragging the first touch, the way a phone's view is
// turned in normal mode. A full-height drag pitches 90 degrees, a full-width drag yaws 180.
// On the desktop the steer keys (arrows, WASD) and the left stick turn the same view's
// angles directly, at the desktop controls' rate (view.degreesPerSecond), within the same
// limits; they are read from Input, so a timeline or a player stand-in steers a headless
// run the same way. Where the scene asks (`keysReturn`, the run's camera), the view eases
// back to level and straight ahead once the keys and stick let go (view.returnSpeed); a
// drag is the phone's and stays where it leaves the view. Touch wins over the keys: while a
// finger is down they do nothing. While a debug panel is open the keys are its selection's.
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
  bool keysTurn = true;    ///< the desktop's steer keys and stick turn the view (usually true)
  bool keysReturn = false; ///< once they let go, the view eases back to level and straight ahead (the run's camera)

  /// The current engine's enabled drag cameras.
  [[nodiscard]] static const std::vector<CameraRotation*>& Enabled();

  /// True while the view eases back after the keys (pitch, yaw), for each axis.
  [[nodiscard]] bool Returning() const { return returningX_ || returningY_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Drag();
  void Keys(float dt);
  void Apply();

  bool returningX_ = false, returningY_ = false;
};
