// CameraUIAdapter: lets the UI model see a media Camera through its UICamera seam (rays for
// world-space hits, screen points of world points). CameraUIAdapters keeps one adapter per
// camera for as long as the engine runs, so a Canvas can hold the pointer; an adapter whose
// camera was destroyed answers as a camera at the origin looking along +z would.
#pragma once
#include <memory>
#include <unordered_map>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_camera.h"

namespace engine {

class Camera;

class CameraUIAdapter final : public UICamera {
 public:
  /// An adapter of `camera` (not owned; may be null).
  explicit CameraUIAdapter(Camera* camera) : camera_(camera) {}

  [[nodiscard]] UIRay ScreenPointToRay(Vector2 screenPoint) const override;
  [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 worldPoint) const override;
  /// The camera's eventMask has the layer (a camera with eventMask Nothing takes no events).
  [[nodiscard]] bool TakesEventsOn(int layer) const override;
  /// The camera adapted (null once it was destroyed).
  [[nodiscard]] Camera* camera() const { return camera_; }
  /// Forgets the camera (its component is going away).
  void Detach() { camera_ = nullptr; }

 private:
  Camera* camera_;
};

/// The engine's adapters, one per camera, dropped to detached when a camera is destroyed.
class CameraUIAdapters final : public EngineSystem {
 public:
  /// The adapter of `camera` (made on first use; null for a null camera).
  [[nodiscard]] CameraUIAdapter* For(Camera* camera);
  /// The media camera behind a UI camera: its adapter's camera, or null for other UI cameras.
  [[nodiscard]] static Camera* CameraOf(const UICamera* camera);
  void OnComponentDestroyed(Component* component) override;

 private:
  std::unordered_map<const Camera*, std::unique_ptr<CameraUIAdapter>> adapters_;
  std::vector<std::unique_ptr<CameraUIAdapter>> detached_;
};

}  // namespace engine
