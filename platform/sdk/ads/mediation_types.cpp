#include "platform/sdk/ads/mediation_types.h"

namespace sdk::ads {

std::string MaskKey(const std::string& key) {
  // Short secrets would be mostly shown by a four-character prefix: hide them whole.
  constexpr size_t SHOWN = 4;
  if (key.size() <= 2 * SHOWN) return std::string(key.empty() ? 0 : 4, '*');
  return key.substr(0, SHOWN) + "****";
}

}  // namespace sdk::ads
