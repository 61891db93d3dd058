// The camera gaze looks through and the questions gaze code asks about VR: the VR system's
// camera once the framework has started (else the main camera), whether VR is on, and
// whether the build profile drives the UI by gaze in VR. GazeUICamera lets the UI's
// raycasters see through such a camera, its rays starting at the camera's own position so
// that a hit's distance is the distance from the eye (where the reticle is measured from).
#pragma once
#include "platform/engine/ui/ui_camera.h"

namespace engine {
class Camera;
}

namespace Veyra {

/// The VR system's camera after start-up, else the main camera; may be null.
[[nodiscard]] engine::Camera* GazeCamera();
/// True when the framework has started and its VR system reports VR on.
[[nodiscard]] bool GazeVRModeOn();
/// True when VR is on and the build profile's inputVRGaze is set.
[[nodiscard]] bool GazeVRInputOn();

class GazeUICamera final : public engine::UICamera {
 public:
  explicit GazeUICamera(const engine::Camera* camera = nullptr) : camera_(camera) {}
  void set_camera(const engine::Camera* camera) { camera_ = camera; }
  [[nodiscard]] const engine::Camera* camera() const { return camera_; }
  [[nodiscard]] engine::UIRay ScreenPointToRay(engine::Vector2 screenPoint) const override;
  [[nodiscard]] engine::Vector3 WorldToScreenPoint(engine::Vector3 worldPoint) const override;

 private:
  const engine::Camera* camera_;
};

}  // namespace Veyra
