// LensGyro: a stand-alone gyroscope camera. After each frame's updates it sets the object's
// world orientation to a base orientation and turns it by the gyroscope's attitude (with a
// fixed correction); each primary press or touch switches to the next of three bases.
// Without a gyroscope it turns by a fixed test attitude instead.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace Veyra {

class LensGyro : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(LensGyro)

  /// Kept for reference: 90 degrees about x.
  engine::Quaternion landscapeLeft = engine::Quaternion::Euler(90.0f, 0.0f, 0.0f);
  /// Kept for reference.
  engine::Quaternion orientation = engine::Quaternion::identity();
  /// Kept for reference.
  float q0 = 0, q1 = 0, q2 = 0, q3 = 0;
  /// The device has a gyroscope (read when created).
  bool gyroBool = false;
  /// Correction applied to the attitude; set when created on a device with a gyroscope.
  engine::Quaternion rotFix = engine::Quaternion::identity();
  /// Base world orientation in Euler degrees (usually 0, 180, 0).
  engine::Vector3 initial{0.0f, 180.0f, 0.0f};
  /// Attitude used without a gyroscope.
  engine::Quaternion testQuaternion{-0.5f, 0.4f, 0.4f, -0.7f};
  /// Index of the next base orientation (usually 0).
  int loopert = 0;

  /// The base orientations presses cycle through.
  static constexpr engine::Vector3 BASES[3] = {{0, 0, 0}, {0, 180, 0}, {90, -180, 0}};

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Veyra
