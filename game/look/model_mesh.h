// ModelMesh: shows a generated OBJ model (assets/models) on its object. At Awake it loads the
// model (each file once per process, shared by every object that shows it), puts it in the
// object's MeshFilter and gives each sub-mesh a material chosen by the sub-mesh's material
// name. Identical material descriptions share one Material, so a pool of modules draws with
// few state changes. A model that cannot be read is logged (tag "look") and nothing is shown.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class Texture2D;
}

/// The look of one sub-mesh of a model.
struct ModelMaterial {
  /// Material name of the sub-mesh in the OBJ file; empty matches every sub-mesh not named.
  std::string name;
  /// Shader name (usually "Lit/Fog").
  std::string shader = "Lit/Fog";
  /// Colour (usually white; its alpha matters for transparent shaders).
  engine::Color color{1, 1, 1, 1};
  /// Emission colour of "Lit/Fog" (usually black).
  engine::Color emission{0, 0, 0, 1};
  /// Texture path below the assets folder (usually none).
  std::string texture;
  /// Render queue (usually -1: the shader's); 3000 and up blend as transparent.
  int renderQueue = -1;

  void VisitFields(engine::FieldVisitor& v);
};

class ModelMesh final : public engine::Component {
 public:
  ENGINE_COMPONENT(ModelMesh)

  /// Model path below the assets folder ("models/coin.obj").
  std::string model;
  /// Looks by sub-mesh name; sub-meshes matched by none are plain white "Lit/Fog".
  std::vector<ModelMaterial> materials;

  /// True once the model is shown.
  [[nodiscard]] bool loaded() const { return loaded_; }

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  /// A texture below the assets folder, read once per process and shared; null (logged) when
  /// it cannot be read.
  [[nodiscard]] static std::shared_ptr<engine::Texture2D> SharedTexture(const std::string& path);

 private:
  bool loaded_ = false;
};
