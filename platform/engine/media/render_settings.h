// RenderSettings: scene-wide look the renderer reads: fog, ambient light and the skybox.
// Scenes may set these as they load; Reset brings back the usual values. Each engine has
// its own (the current engine's are read and set); with no engine the usual values are
// read and changes are ignored with a warning.
#pragma once
#include <memory>

#include "platform/engine/core/math.h"

namespace engine {

class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// One engine's render settings, with the usual values.
struct RenderSettingsValues {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
  float ambientIntensity = 1.0f;
  std::shared_ptr<Material> skybox;
};

struct RenderSettings {
  /// Fog on (usually false).
  [[nodiscard]] static bool fog() { return Read().fog; }
  static void set_fog(bool value);
  /// Fog colour (usually mid grey).
  [[nodiscard]] static Color fogColor() { return Read().fogColor; }
  static void set_fogColor(Color value);
  /// How fog thickens with distance (usually ExponentialSquared).
  [[nodiscard]] static FogMode fogMode() { return Read().fogMode; }
  static void set_fogMode(FogMode value);
  /// Density of the exponential modes (usually 0.01).
  [[nodiscard]] static float fogDensity() { return Read().fogDensity; }
  static void set_fogDensity(float value);
  /// Distance where linear fog starts (usually 0).
  [[nodiscard]] static float fogStartDistance() { return Read().fogStartDistance; }
  static void set_fogStartDistance(float value);
  /// Distance where linear fog is complete (usually 300).
  [[nodiscard]] static float fogEndDistance() { return Read().fogEndDistance; }
  static void set_fogEndDistance(float value);
  /// Light added everywhere (usually a dim blue-grey).
  [[nodiscard]] static Color ambientLight() { return Read().ambientLight; }
  static void set_ambientLight(Color value);
  /// Ambient strength (usually 1).
  [[nodiscard]] static float ambientIntensity() { return Read().ambientIntensity; }
  static void set_ambientIntensity(float value);
  /// Material drawn behind cameras that clear to the skybox (usually null).
  [[nodiscard]] static const std::shared_ptr<Material>& skybox() { return Read().skybox; }
  static void set_skybox(std::shared_ptr<Material> value);

  /// How much of a surface at `distance` the fog covers, 0..1 (0 with fog off).
  [[nodiscard]] static float FogFactor(float distance);
  /// The current engine's settings back to the usual values.
  static void Reset();

  /// The current engine's settings (the usual values with no engine).
  [[nodiscard]] static const RenderSettingsValues& Read();

 private:
  /// The current engine's settings to change; null (logged) with no engine.
  [[nodiscard]] static RenderSettingsValues* Write(const char* what);
};

}  // namespace engine
