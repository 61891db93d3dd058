#include "platform/engine/core/component_class.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

const ComponentClass* ComponentClass::For(const std::type_info& type) {
  // Classes live as long as the process: so do their records (one per class, a few dozen).
  static std::unordered_map<std::type_index, std::unique_ptr<ComponentClass>> classes;
  auto& slot = classes[std::type_index(type)];
  if (!slot) slot = std::make_unique<ComponentClass>();
  return slot.get();
}

uint32_t ComponentClass::NextQueryIndex() {
  static uint32_t next = 0;
  return next++;
}

void ComponentClass::Keep(uint32_t index, bool isA) const {
  if (index >= isA_.size()) isA_.resize(index + 1, int8_t{-1});
  isA_[index] = isA ? 1 : 0;
}

}  // namespace engine
