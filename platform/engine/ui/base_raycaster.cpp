#include "platform/engine/ui/base_raycaster.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<BaseRaycaster*>& Registry() {
  static std::vector<BaseRaycaster*> all;
  return all;
}
}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return Registry(); }

void BaseRaycaster::OnEnable() { Registry().push_back(this); }

void BaseRaycaster::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
