#include "platform/gfx/text/camera_ui_adapter.h"

#include "platform/engine/media/camera.h"

namespace engine {

UIRay CameraUIAdapter::ScreenPointToRay(Vector2 screenPoint) const {
  if (!camera_) return {};
  const Ray ray = camera_->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0});
  return {ray.origin, ray.direction};
}

Vector3 CameraUIAdapter::WorldToScreenPoint(Vector3 worldPoint) const {
  if (!camera_) return worldPoint;
  return camera_->WorldToScreenPoint(worldPoint);
}

bool CameraUIAdapter::TakesEventsOn(int layer) const { return !camera_ || camera_->eventMask.Contains(layer); }

CameraUIAdapter* CameraUIAdapters::For(Camera* camera) {
  if (!camera) return nullptr;
  auto& slot = adapters_[camera];
  if (!slot) slot = std::make_unique<CameraUIAdapter>(camera);
  return slot.get();
}

Camera* CameraUIAdapters::CameraOf(const UICamera* camera) {
  const auto* adapter = dynamic_cast<const CameraUIAdapter*>(camera);
  return adapter ? adapter->camera() : nullptr;
}

void CameraUIAdapters::OnComponentDestroyed(Component* component) {
  auto* camera = dynamic_cast<Camera*>(component);
  if (!camera) return;
  auto it = adapters_.find(camera);
  if (it == adapters_.end()) return;
  // Canvases may still point at the adapter: keep it, without its camera.
  it->second->Detach();
  detached_.push_back(std::move(it->second));
  // The entry must go because the map is keyed by address: a new camera allocated at the same
  // place then gets a fresh adapter instead of a null slot's leftover.
  adapters_.erase(it);
}

}  // namespace engine
