// VrPauseScript: the VR pause panel. It rides on the HUD while the player looks ahead and
// drops into the world, showing its pause pad, while the player looks down (camera pitch
// strictly between 45 and 90 degrees). F3 attaches and F4 detaches, for testing.
// Depends on: engine Transform, Camera, Input.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class VrPauseScript : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(VrPauseScript)

  /// Parent while attached (the HUD that moves with the view).
  engine::Transform* vrHud = nullptr;
  /// Parent while detached (fixed in the world).
  engine::Transform* vrStatic = nullptr;
  /// The camera whose pitch decides.
  engine::Camera* mainCamera = nullptr;
  /// Local position and rotation on the HUD, taken on the first frame (the scale too).
  engine::Vector3 pausePosition{};
  engine::Quaternion pauseRotation{};
  /// True while riding on the HUD.
  bool isAttached = false;
  /// The first child: the pause controls, shown while detached.
  engine::GameObject* pausePad = nullptr;

  /// Onto the HUD at the remembered place; hides the pause pad.
  void Attach();
  /// Into the world where it is now; shows the pause pad.
  void Detach();

  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Vector3 pauseScale_{1, 1, 1};
};
