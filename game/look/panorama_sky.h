// PanoramaSky: a 360-degree panorama (an equirectangular texture below the assets folder)
// drawn as the sky behind everything, by cameras that clear to the skybox. It is drawn at
// infinity, so the fog of the water never washes it out while near things still fade into
// the fog. While enabled it is the scene's skybox; when disabled (the scene unloads) the
// skybox it found is put back. A texture that cannot be read is logged (tag "look") and
// the cameras clear to their background colour.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class Material;
}

class PanoramaSky final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(PanoramaSky)

  /// Panorama path below the assets folder ("textures/deep-panorama.png"); straight ahead
  /// (+z) is the middle of the picture, up its top row.
  std::string texture;
  /// Multiplies the picture (usually white: as drawn).
  engine::Color tint{1, 1, 1, 1};
  /// Brightness factor (usually 1).
  float exposure = 1;
  /// Turn of the picture about the vertical in degrees (usually 0).
  float rotation = 0;

  /// The skybox material while enabled (null before, or when the texture is missing).
  [[nodiscard]] const std::shared_ptr<engine::Material>& material() const { return material_; }

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  std::shared_ptr<engine::Material> material_;
  std::shared_ptr<engine::Material> saved_;
  bool applied_ = false;
};
