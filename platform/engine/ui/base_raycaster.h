// BaseRaycaster: something that finds UI (or scene) elements under a pointer. Every
// enabled raycaster is asked by EventSystem::RaycastAll, which merges and sorts results.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/event_data.h"

namespace engine {

class UICamera;

class BaseRaycaster : public Behaviour {
 public:
  [[nodiscard]] const char* TypeName() const override { return "BaseRaycaster"; }

  /// Appends the elements under the pointer, topmost first.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
  /// The camera the raycaster sees through (null for screen overlays).
  [[nodiscard]] virtual UICamera* eventCamera() const { return nullptr; }

  /// The current engine's enabled raycasters, in the order they were enabled.
  [[nodiscard]] static const std::vector<BaseRaycaster*>& All();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
