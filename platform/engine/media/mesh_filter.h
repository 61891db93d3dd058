// MeshFilter: which mesh its object's renderer draws. Scene files name a built-in primitive
// ("Box", "Sphere", "Cylinder", "Capsule", "Plane", "Quad") in the "mesh" field.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/component.h"

namespace engine {

class Mesh;

class MeshFilter final : public Component {
 public:
  ENGINE_COMPONENT(MeshFilter)

  /// Name of a built-in primitive made at Awake when no mesh is set (usually empty).
  std::string primitive;
  /// The mesh shared with other filters (usually null).
  std::shared_ptr<Mesh> sharedMesh;
  /// This filter's own mesh: on first use a copy of the shared one is made and used from then on.
  [[nodiscard]] Mesh* mesh();

  /// A built-in primitive by name, or null (logged).
  [[nodiscard]] static std::shared_ptr<Mesh> MakePrimitive(const std::string& primitiveName);

  void Awake() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool ownsMesh_ = false;
};

}  // namespace engine
