/*
 * Finds a configured action by exact name; the first match wins.
 */
#include "platform/sdk/input/input_map.h"

namespace sdk::input {

const InputAction* InputMapConfig::FindAction(const std::string& name) const {
  for (const InputAction& a : actions)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace sdk::input
