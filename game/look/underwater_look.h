// UnderwaterLook: the water of an underwater scene. While enabled it sets the engine's fog
// (exponential: things fade into the water colour with distance), the ambient light and
// the main camera's background to the water colour; when disabled (the scene unloads) it
// puts back the render settings it found, so a menu after a run is not left in the fog.
// It also names the track and the player for the floors and scenery below it, which a scene
// cannot reach inside the environment's prefab.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/media/render_settings.h"

class UnderwaterLook final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(UnderwaterLook)

  /// Colour of the water that far things fade into (usually a deep blue-green).
  engine::Color fogColor{0.04f, 0.22f, 0.3f, 1};
  /// Density of the exponential fog per unit (usually 0.022: half gone at about 31 units).
  float fogDensity = 0.022f;
  /// Light everywhere, as scattered by the water (usually a cool blue-green).
  engine::Color ambientLight{0.3f, 0.45f, 0.5f, 1};
  /// Ambient strength (usually 1).
  float ambientIntensity = 1;
  /// Clears the main camera to the fog colour, so the horizon meets the water (usually true).
  bool tintCamera = true;
  /// The track's root: the floor and the scenery below stream past as it does (usually none).
  engine::GameObject* track = nullptr;
  /// The player: the floor follows it sideways (usually none).
  engine::GameObject* player = nullptr;

  /// The track named by the nearest UnderwaterLook on `object` or above, or null.
  [[nodiscard]] static engine::GameObject* TrackAbove(const engine::GameObject& object);
  /// The player named by the nearest UnderwaterLook on `object` or above, or null.
  [[nodiscard]] static engine::GameObject* PlayerAbove(const engine::GameObject& object);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Apply();
  engine::RenderSettingsValues saved_;
  bool savedAny_ = false;
};
