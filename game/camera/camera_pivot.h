// CameraPivot: where the camera's pivot (the camera's parent on the player) sits in each
// mode. In normal mode it keeps the scene's place, behind and above the jet, so the player
// sees the jet from behind; in VR mode it sits at `vrLocalPosition` (usually the player
// object itself), so the head turns where the player is and looking down never swings the
// eye below the sand. It moves only when the mode changes (at start, or a switch), so
// anything that jolts the pivot in between keeps its offset.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class CameraPivot : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(CameraPivot)

  /// Local position in VR mode (usually zero: at the parent, the player object).
  engine::Vector3 vrLocalPosition{};
  /// Local position in normal mode: the scene's, taken when the component wakes.
  [[nodiscard]] engine::Vector3 NormalLocalPosition() const { return normalLocalPosition_; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  /// VR mode (ApplicationModel); tests may answer for it.
  [[nodiscard]] virtual bool VRMode() const;

 private:
  void Place(bool vr);

  engine::Vector3 normalLocalPosition_{};
  bool placed_ = false, placedVR_ = false;
};
