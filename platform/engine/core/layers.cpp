/*
 * Keeps one table of 32 layer names for the whole program, built on first use, and turns names
 * into indices and bit masks. Lookups scan upwards, so of two layers with the same name the lower
 * wins.
 */
#include "platform/engine/core/layers.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed slots are empty strings, so an empty name would otherwise match one.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (Names()[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer < 8 || layer >= 32) return false;
  Names()[static_cast<size_t>(layer)] = name;
  return true;
}

LayerMask LayerMask::GetMask(const std::vector<std::string>& names) {
  uint32_t bits = 0;
  for (const auto& n : names) {
    int l = NameToLayer(n);
    // "Water" (4) and "UI" (5) give 16 | 32 = 48.
    if (l >= 0) bits |= 1u << l;
  }
  return LayerMask(bits);
}

}  // namespace engine
