// LensCrosshairs: where an eye's crosshair sits on the screen — the centre of the eye's
// lens (IPD apart, about the screen's middle) and the top-left corners of the arc and
// progress textures drawn round it. It draws nothing itself; the controller switches it
// on and off with crosshairsEnabled and recomputes it on every layout.
#pragma once
#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "stereo/lens_config.h"

namespace engine {
class Texture2D;
}

namespace Veyra {

class LensCrosshairs : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(LensCrosshairs)

  /// Copied from the eye camera's LensCamera.
  bool leftEye = true;
  /// Crosshair centre on the screen in pixels.
  engine::Vector2 centerIPD;
  /// Top-left corners of the arc and bar textures.
  engine::Vector2 centerGUI, centerGUIBar;
  /// "Textures/arcs" and "Textures/progress_point".
  std::shared_ptr<engine::Texture2D> arc, bar;
  /// The rig's shared preset (set by the controller; not owned).
  std::shared_ptr<const LensConfig> deviceConfig;

  /// Recomputes the positions from the preset.
  void UpdateCrosshairs();

  void Awake() override;
  void OnGUI() override {}
};

}  // namespace Veyra
