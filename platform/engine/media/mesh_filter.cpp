/*
 * Turns a primitive's name into a mesh at Awake, unless one is already set, and gives callers a
 * private copy once they ask to edit it through mesh().
 */
#include "platform/engine/media/mesh_filter.h"

#include "platform/engine/core/log.h"
#include "platform/engine/media/mesh.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::MakePrimitive(const std::string& n) {
  if (n == "Box" || n == "Cube") return Mesh::Box();
  if (n == "Sphere") return Mesh::Sphere();
  if (n == "Cylinder") return Mesh::Cylinder();
  if (n == "Capsule") return Mesh::Capsule();
  if (n == "Plane") return Mesh::Plane();
  if (n == "Quad") return Mesh::Quad();
  Log::Warning("mesh", "no primitive mesh named '" + n + "'");
  return nullptr;
}

Mesh* MeshFilter::mesh() {
  if (!sharedMesh) return nullptr;
  // The copy replaces sharedMesh in this filter, so code reading that field, such as
  // MeshRenderer::bounds(), sees the edits too.
  if (!ownsMesh_) {
    sharedMesh = std::make_shared<Mesh>(*sharedMesh);
    ownsMesh_ = true;
  }
  return sharedMesh.get();
}

void MeshFilter::Awake() {
  if (!sharedMesh && !primitive.empty()) sharedMesh = MakePrimitive(primitive);
}

void MeshFilter::VisitFields(FieldVisitor& v) { v.Field("mesh", primitive); }

}  // namespace engine
