// Layers: 32 named layers an object can be on; masks select sets of them (camera culling,
// physics collision matrix, raycasts). Layer 0 is "Default", 5 is "UI".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class LayerMask {
 public:
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
  uint32_t value = 0xFFFFFFFFu;  ///< usually every layer
  [[nodiscard]] constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask Nothing() { return LayerMask(0u); }

  /// Layer index of a name, or -1.
  [[nodiscard]] static int NameToLayer(const std::string& name);
  /// Name of a layer ("" when unnamed).
  [[nodiscard]] static std::string LayerToName(int layer);
  /// Names a user layer (8..31); the built-in names 0..7 are fixed.
  static bool SetLayerName(int layer, const std::string& name);
  /// Mask of the named layers; unknown names are ignored.
  [[nodiscard]] static LayerMask GetMask(const std::vector<std::string>& names);
};

}  // namespace engine
