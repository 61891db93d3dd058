// LensCamera: one eye of the rig. It places its camera beside the rig's centre, renders
// into its half of the rig's off-screen texture and keeps the eye's distortion mesh, which
// the controller draws onto the screen.
#pragma once
#include <memory>

#include "platform/engine/core/component.h"
#include "stereo/lens_config.h"

namespace engine {
class Camera;
class Material;
class Mesh;
}  // namespace engine

namespace Veyra {

class LensCamera : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(LensCamera)

  /// The left eye (usually true), else the right.
  bool leftEye = true;
  /// The eye's distortion mesh (made by UpdateMesh).
  std::shared_ptr<engine::Mesh> mesh;
  /// The rig's shared preset (set by the controller; not owned).
  std::shared_ptr<const LensConfig> deviceConfig;

  /// Places the eye: ILD / 2 to its side, neckPivotToEye.x forward.
  void Init();
  /// Viewport on the texture, aspect of the eye image and a fresh mesh from the preset.
  void UpdateMesh();
  /// Draws the mesh now with the renderer's current material pass, placed at the pose of
  /// `renderingCamera` (the camera whose view the renderer draws with).
  void Draw(const engine::Camera& renderingCamera, const engine::Material& material) const;

  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace Veyra
