// MeshRenderer: draws its object's MeshFilter mesh with one material per sub-mesh. Scene
// files give a shader name, a colour and a texture path; the material is made at Awake.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/physics/bounds.h"

namespace engine {

class Material;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class MeshRenderer final : public Behaviour {
 public:
  ENGINE_COMPONENT(MeshRenderer)

  /// Materials shared with other renderers, one per sub-mesh (usually one).
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  /// Shadow casting (usually On; the renderer may ignore shadows).
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  /// Takes shadows from others (usually true).
  bool receiveShadows = true;

  // Scene-file description of the first material, used at Awake when no material is set.
  /// Shader name (usually "Lit/Fog").
  std::string shaderName = "Lit/Fog";
  /// Material colour (usually white).
  Color color{1, 1, 1, 1};
  /// Texture path below the assets folder (usually empty).
  std::string texturePath;

  /// The first shared material, or null.
  [[nodiscard]] Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
  void set_sharedMaterial(std::shared_ptr<Material> m);
  /// This renderer's own first material: on first use the shared one is copied and used from
  /// then on, so changes touch this renderer only. Null when there is none.
  [[nodiscard]] Material* material();
  /// World-space box around the mesh (empty at the object's position without a mesh).
  [[nodiscard]] Bounds bounds() const;
  /// True when enabled, on an active object and it has a mesh.
  [[nodiscard]] bool isVisible() const;

  void Awake() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool ownsFirst_ = false;
};

}  // namespace engine
