// The game's sounds as recipes: each makes its samples (mono, SAMPLE_RATE) from nothing but
// arithmetic and seeded noise, so regenerating gives the same files.
#pragma once
#include <string>
#include <vector>

namespace engine::soundgen {

struct SoundRecipe {
  /// File name in assets/sounds, e.g. "coin-pickup.wav".
  std::string file;
  /// What the sound is for (printed by --list).
  std::string purpose;
  /// Plays as a seamless loop (no fades at its ends).
  bool loop = false;
  /// Makes the samples.
  std::vector<float> (*make)() = nullptr;
};

/// Every sound the game ships, in a fixed order.
[[nodiscard]] const std::vector<SoundRecipe>& Recipes();

}  // namespace engine::soundgen
