// VRCanvasPlacement: a screen canvas that becomes a panel in the world while VR is on. A
// headset shows each eye its own picture, so a canvas laid over the whole screen would be
// split across both eyes; instead, whenever VR comes on, the canvas turns into a
// world-space panel `distance` metres in front of the head (level with the eyes, facing
// them, at the head's heading then), `width` metres wide, hit through the VR camera. When
// VR goes off it is put back over the screen as it was. Put it on the root of a
// screen-space canvas; the canvas keeps its layout in reference pixels (its CanvasScaler's
// reference resolution, else 1280 x 720), so a VR panel looks like the screen's menu.
// A canvas that is world-space already (a VR HUD) keeps its own size and is only placed.
// With `mountOnRig` the panel rides on the head's rig (the VR camera's parent: in a run the
// pivot the tilt turns), `distance` ahead of it, so a HUD stays in front of the body while
// the head looks around and the player moves. While it is a panel, a keyboard selection
// left on it is dropped: in VR the reticle shows what is chosen.
// Depends on: VRSystem (the VR camera), the engine's canvas and camera.
#pragma once
#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/canvas.h"

namespace engine {
class Camera;
}  // namespace engine
namespace Veyra {
class GazeUICamera;
}

class VRCanvasPlacement : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(VRCanvasPlacement)
  VRCanvasPlacement();
  ~VRCanvasPlacement() override;

  /// Metres from the head to the panel (usually 3).
  float distance = 3.0f;
  /// Width of the panel in metres (usually 3.2: a 16:9 menu seen across about 56 degrees).
  float width = 3.2f;
  /// Metres the panel's centre sits above (positive) or below eye level (usually 0).
  float lift = 0.0f;
  /// Ride on the head's rig instead of staying where it was put (usually false).
  bool mountOnRig = false;

  /// True while the canvas is a panel in the world.
  [[nodiscard]] bool placed() const { return placed_; }
  /// Puts the panel in front of the head again (after a re-centring, or when it is shown);
  /// in VR a canvas not yet made a panel becomes one.
  void PlaceInFrontOfHead();

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Follow(bool vr);
  void ToWorld();
  void ToScreen();

  bool placed_ = false;
  // What the screen canvas was, to put back.
  engine::RenderMode mode_ = engine::RenderMode::ScreenSpaceOverlay;
  engine::UICamera* camera_ = nullptr;
  engine::Vector3 position_, scale_{1, 1, 1};
  engine::WeakRef<engine::GameObject> parent_;
  engine::Quaternion rotation_;
  engine::Vector2 sizeDelta_, anchorMin_, anchorMax_, pivot_, anchored_;
  /// The VR camera (the main camera before the framework), now also the canvas's event camera.
  engine::Camera* HeadCamera() const;
  std::unique_ptr<Veyra::GazeUICamera> eventCamera_;
};
