// RenderSettings: scene-wide look the renderer reads: fog, ambient light and the skybox.
// Scenes may set these as they load; Reset brings back the usual values.
#pragma once
#include <memory>

#include "platform/engine/core/math.h"

namespace engine {

class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
  /// Fog on (usually false).
  static inline bool fog = false;
  /// Fog colour (usually mid grey).
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  /// How fog thickens with distance (usually ExponentialSquared).
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  /// Density of the exponential modes (usually 0.01).
  static inline float fogDensity = 0.01f;
  /// Distance where linear fog starts (usually 0).
  static inline float fogStartDistance = 0.0f;
  /// Distance where linear fog is complete (usually 300).
  static inline float fogEndDistance = 300.0f;
  /// Light added everywhere (usually a dim blue-grey).
  static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
  /// Ambient strength (usually 1).
  static inline float ambientIntensity = 1.0f;
  /// Material drawn behind cameras that clear to the skybox (usually null).
  static inline std::shared_ptr<Material> skybox;

  /// How much of a surface at `distance` the fog covers, 0..1 (0 with fog off).
  [[nodiscard]] static float FogFactor(float distance);
  /// Back to the usual values.
  static void Reset();
};

}  // namespace engine
