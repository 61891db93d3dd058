#include "platform/engine/ui/base_raycaster.h"

#include <algorithm>
#include <limits>

#include "platform/engine/core/engine.h"

namespace engine {
namespace {
// Each engine lists its own enabled raycasters, in enable order.
struct EnabledBaseRaycasters final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  std::vector<BaseRaycaster*> raycasters;
};

// The current engine's list; null with no engine or before its first raycaster.
std::vector<BaseRaycaster*>* Registry() {
  Engine* e = Engine::CurrentOrNull();
  EnabledBaseRaycasters* list = e ? e->FindSystem<EnabledBaseRaycasters>() : nullptr;
  return list ? &list->raycasters : nullptr;
}

const std::vector<BaseRaycaster*> NONE;
}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::All() {
  auto* raycasters = Registry();
  return raycasters ? *raycasters : NONE;
}

void BaseRaycaster::OnEnable() { Engine::Current().System<EnabledBaseRaycasters>().raycasters.push_back(this); }

void BaseRaycaster::OnDisable() {
  if (auto* raycasters = Registry()) std::erase(*raycasters, this);
}

}  // namespace engine
