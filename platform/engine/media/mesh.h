// Mesh: triangles to draw. Vertex streams (positions, normals, texture coordinates, colours),
// index lists per sub-mesh and bounds. Front faces wind clockwise seen from the front in our
// left-handed world, so Cross(b - a, c - a) points out of the face. Builders make the usual
// primitives centred on the origin.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/physics/bounds.h"

namespace engine {

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  /// One per vertex, or empty.
  std::vector<Vector3> normals;
  /// One per vertex, or empty.
  std::vector<Vector2> uv;
  /// One per vertex, or empty (white).
  std::vector<Color> colors;

  /// Indices of sub-mesh 0 (the whole mesh unless SetTriangles made more).
  [[nodiscard]] const std::vector<int>& triangles() const;
  /// Replaces sub-mesh 0 with one index list.
  void set_triangles(std::vector<int> indices);
  /// Indices of a sub-mesh (empty when out of range).
  [[nodiscard]] const std::vector<int>& GetTriangles(int subMesh) const;
  /// Sets a sub-mesh's indices, adding sub-meshes as needed; false (logged) for bad indices.
  bool SetTriangles(std::vector<int> indices, int subMesh);
  [[nodiscard]] int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  /// Triangles over all sub-meshes.
  [[nodiscard]] size_t TriangleCount() const;

  [[nodiscard]] const Bounds& bounds() const { return bounds_; }
  /// Bounds from the vertices.
  void RecalculateBounds();
  /// Smooth normals from the triangles (area-weighted).
  void RecalculateNormals();
  /// Drops every vertex and index.
  void Clear();
  /// Grows whenever the contents change, so a renderer knows to upload again.
  [[nodiscard]] uint64_t updateCount() const { return updateCount_; }
  /// Call after editing the vertex streams directly.
  void MarkChanged() { ++updateCount_; }

  /// A box of `size` (usually 1 on each side): 24 vertices, 12 triangles, flat faces.
  [[nodiscard]] static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
  /// A sphere of `radius` (usually 0.5): (longitude + 1) x (latitude + 1) vertices.
  [[nodiscard]] static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitudeSegments = 24,
                                                    int latitudeSegments = 16);
  /// An upright cylinder (usually radius 0.5, height 2) with flat caps.
  [[nodiscard]] static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  /// An upright capsule (usually radius 0.5, total height 2).
  [[nodiscard]] static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                                     int capRings = 8);
  /// A flat grid facing +y (usually 10 x 10 units in 10 x 10 cells).
  [[nodiscard]] static std::shared_ptr<Mesh> Plane(float width = 10.0f, float length = 10.0f, int cellsX = 10,
                                                   int cellsZ = 10);
  /// A rectangle in the xy plane facing -z, towards a camera looking along +z (usually 1 x 1).
  [[nodiscard]] static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

 private:
  std::vector<std::vector<int>> subMeshes_{1};
  Bounds bounds_;
  uint64_t updateCount_ = 0;
};

}  // namespace engine
