// The game's models: one recipe per OBJ file in assets/models, with its seed, what it is
// for, the size it is built to and its triangle budget (see docs/content.md).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/meshgen/mesh_builder.h"

namespace engine::meshgen {

struct ModelRecipe {
  /// File name in assets/models ("jet.obj").
  std::string file;
  /// What the model is for, one line.
  std::string purpose;
  /// Noise seed (0 for models without noise).
  uint32_t seed = 0;
  /// Most triangles the model may have.
  size_t triangleBudget = 0;
  /// Builds the model from the seed.
  Model (*build)(uint32_t seed) = nullptr;
};

/// Every model the game ships, in a fixed order.
[[nodiscard]] const std::vector<ModelRecipe>& Recipes();
/// The recipe for `file` (with or without ".obj"), or null.
[[nodiscard]] const ModelRecipe* FindRecipe(const std::string& file);
/// The model's OBJ text.
[[nodiscard]] std::string BuildObj(const ModelRecipe& recipe);

}  // namespace engine::meshgen
