// Mesh builder for the model generator: closed solids made from a few primitives (surfaces
// of revolution, swept sections, convex prisms, displaced spheres), gathered into a model
// with one material name per solid, and written as Wavefront OBJ text.
// Geometry is built in the engine's frame (left-handed, y up, +z forward; a front face has
// Cross(b - a, c - a) pointing out). The writer mirrors z and reverses each face so that the
// engine's OBJ loader, which does the same on reading, gets these very triangles back.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine::meshgen {

/// One closed solid. Vertices carry a smoothing group: normals are averaged over triangles
/// that share a position within a group, so groups give hard edges and shared positions
/// across texture seams stay smooth.
class Solid {
 public:
  /// Adds a vertex and returns its index.
  int AddVertex(Vector3 position, Vector2 uv, int group);
  /// Adds a triangle; triangles with (almost) no area are left out.
  void AddTriangle(int a, int b, int c);
  /// Quad a-b-c-d as two triangles.
  void AddQuad(int a, int b, int c, int d);
  /// A new smoothing group number, unused so far.
  int NewGroup() { return nextGroup_++; }
  /// Signed volume (positive when the faces point out).
  [[nodiscard]] double Volume() const;
  /// Turns every face inside out when the volume is negative, so the solid's faces point out
  /// whichever way a primitive went round.
  void OrientOutward();
  /// Applies `f` to every position.
  void Transform(const std::function<Vector3(Vector3)>& f);

  struct Vertex {
    Vector3 position;
    Vector2 uv;
    int group = 0;
  };
  std::vector<Vertex> vertices;
  std::vector<std::array<int, 3>> triangles;

 private:
  int nextGroup_ = 0;
};

/// A point on a profile: distance from the axis and height along it.
struct ProfilePoint {
  float radius = 0, height = 0;
};

/// Surface of revolution round the y axis through `profile` (bottom to top). A point with
/// radius 0 closes the surface there (start and end on the axis for a solid); `hardEdges`
/// gives every profile segment its own smoothing group (a coin's rim) instead of one smooth
/// skin (a tank).
[[nodiscard]] Solid Lathe(const std::vector<ProfilePoint>& profile, int segments, bool hardEdges);

/// A station of a sweep: where the section's centre goes and how it is scaled (section x
/// along the side vector, section y along the up vector). A station of scale 0 ends the
/// sweep in a point.
struct SweepStation {
  Vector3 centre;
  Vector2 scale{1, 1};
};

/// Sweeps a closed section (convex or star-shaped round its origin; either way round)
/// along the stations; `up` is a direction never parallel to the path. Open ends get flat
/// caps with hard edges.
[[nodiscard]] Solid Sweep(const std::vector<Vector2>& section, const std::vector<SweepStation>& stations, Vector3 up);

/// A convex polygon in the xy plane extruded along z from -depth/2 to depth/2, flat faces.
[[nodiscard]] Solid Prism(const std::vector<Vector2>& polygon, float depth);

/// A box of `size` centred on the origin, flat faces.
[[nodiscard]] Solid Box(Vector3 size);

/// A sphere of `radius` whose radius in each direction is scaled by `displace(direction)`
/// (a function returning a factor, usually near 1); smooth.
[[nodiscard]] Solid DisplacedSphere(float radius, int longitude, int latitude,
                                    const std::function<float(Vector3)>& displace);

/// Points on an ellipse (or circle) of radii rx, ry, counter-clockwise.
[[nodiscard]] std::vector<Vector2> Ellipse(float rx, float ry, int points);

/// Rotations and placement for Solid::Transform.
[[nodiscard]] Vector3 RotateX(Vector3 p, float degrees);
[[nodiscard]] Vector3 RotateY(Vector3 p, float degrees);
[[nodiscard]] Vector3 RotateZ(Vector3 p, float degrees);

/// A model: solids with their material names, in the order added.
class Model {
 public:
  /// Orients the solid outward and adds it under `material`.
  void Add(Solid solid, const std::string& material);
  /// Adds the solid with its faces pointing in, for shells seen from inside (backdrop spheres).
  void AddInward(Solid solid, const std::string& material);
  /// Number of triangles over all solids.
  [[nodiscard]] size_t TriangleCount() const;
  /// Wavefront OBJ text: a comment header, then per material (in order of first use) its
  /// solids as v, vt, vn and f lines with 4 decimals.
  [[nodiscard]] std::string ToObj(const std::string& header) const;

  struct Part {
    Solid solid;
    std::string material;
  };
  std::vector<Part> parts;
};

}  // namespace engine::meshgen
