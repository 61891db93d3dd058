/*
 * Checks and stores triangle lists, derives bounds and normals, and builds the primitive shapes.
 * Each builder starts an empty mesh, lets AddGrid, Lathe or AddCap append vertices to it and
 * indices to a separate list, and hands both to Finish. That order matters, since SetTriangles
 * checks each index against the vertices already present. Box, Plane and Quad are made of grids,
 * while Sphere, Cylinder and Capsule turn a profile about the y axis.
 */
#include "platform/engine/media/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/log.h"

namespace engine {
namespace {

// Static, so the returned reference outlives the call and can stand in for a sub-mesh that does
// not exist.
const std::vector<int>& EmptyIndices() {
  static const std::vector<int> empty;
  return empty;
}

// Adds a vertex and returns its index.
int AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 t) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uv.push_back(t);
  return static_cast<int>(m.vertices.size()) - 1;
}

// Appends a triangle unless it has no area (the rows that meet at a pole).
void AddTriangle(Mesh& m, std::vector<int>& out, int a, int b, int c) {
  const auto& v = m.vertices;
  Vector3 cross = Vector3::Cross(v[static_cast<size_t>(b)] - v[static_cast<size_t>(a)],
                                 v[static_cast<size_t>(c)] - v[static_cast<size_t>(a)]);
  // The cross product is twice the area long, so this limit on its square drops triangles under
  // about 5e-8 square units.
  if (cross.SqrMagnitude() < 1e-14f) return;
  out.insert(out.end(), {a, b, c});
}

// A grid from `origin` spanning `u` (left to right seen from the front) and `v` (bottom to
// top). Seen from the front, Cross(v, u) points at the viewer: that is the face normal.
void AddGrid(Mesh& m, std::vector<int>& out, Vector3 origin, Vector3 u, Vector3 v, int cellsU, int cellsV) {
  Vector3 n = Vector3::Cross(v, u).Normalized();
  // Indices count on from the vertices already in the mesh, which lets Box put six grids into one.
  int base = static_cast<int>(m.vertices.size());
  for (int j = 0; j <= cellsV; ++j)
    for (int i = 0; i <= cellsU; ++i) {
      float fu = static_cast<float>(i) / cellsU, fv = static_cast<float>(j) / cellsV;
      AddVertex(m, origin + u * fu + v * fv, n, {fu, fv});
    }
  int row = cellsU + 1;
  for (int j = 0; j < cellsV; ++j)
    for (int i = 0; i < cellsU; ++i) {
      // A row has one vertex more than it has cells. A single cell in an empty mesh gives a, b, c,
      // d = 0, 2, 3, 1, so the triangles are 0 2 3 and 0 3 1.
      int a = base + j * row + i, b = a + row, c = b + 1, d = a + 1;
      AddTriangle(m, out, a, b, c);
      AddTriangle(m, out, a, c, d);
    }
}

struct ProfilePoint {
  float radius, y;     // distance from the y axis and height
  float nr, ny;        // normal: outward and upward parts
  float v;             // texture row
};

// Turns a profile (bottom to top) about the y axis. Around the axis the angle runs so that
// the u direction, then up, give outward faces.
void Lathe(Mesh& m, std::vector<int>& out, const std::vector<ProfilePoint>& profile, int segments) {
  int base = static_cast<int>(m.vertices.size());
  for (const ProfilePoint& p : profile)
    for (int i = 0; i <= segments; ++i) {
      // The last vertex of a ring lies where the first does but has u 1 instead of 0. Sharing one
      // vertex would squeeze the whole texture backwards into the closing segment.
      float theta = 2.0f * PI * static_cast<float>(i) / segments;
      Vector3 dir{-std::sin(theta), 0.0f, std::cos(theta)};
      AddVertex(m, dir * p.radius + Vector3{0, p.y, 0}, (dir * p.nr + Vector3{0, p.ny, 0}).Normalized(),
                {static_cast<float>(i) / segments, p.v});
    }
  int row = segments + 1;
  // Written as k + 1 < size because size() is unsigned: size() - 1 would wrap to a huge number for
  // an empty profile.
  for (size_t k = 0; k + 1 < profile.size(); ++k)
    for (int i = 0; i < segments; ++i) {
      int a = base + static_cast<int>(k) * row + i, b = a + row, c = b + 1, d = a + 1;
      AddTriangle(m, out, a, b, c);
      AddTriangle(m, out, a, c, d);
    }
}

// A flat disc at height y facing up (or down).
void AddCap(Mesh& m, std::vector<int>& out, float radius, float y, int segments, bool up) {
  Vector3 n{0, up ? 1.0f : -1.0f, 0};
  // A cap needs its own ring, since the side's vertices at the same places carry outward normals
  // and would round off the edge.
  int center = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  for (int i = 0; i <= segments; ++i) {
    float theta = 2.0f * PI * static_cast<float>(i) / segments;
    float x = -std::sin(theta) * radius, z = std::cos(theta) * radius;
    // x and z from -radius to radius map to 0..1, so the cap shows the circle that fits inside the
    // texture.
    AddVertex(m, {x, y, z}, n, {0.5f + x / (2 * radius), 0.5f + z / (2 * radius)});
  }
  for (int i = 0; i < segments; ++i) {
    int r0 = center + 1 + i, r1 = r0 + 1;
    // The ring runs so that center, r0, r1 faces down; the upper cap swaps the two to face up.
    if (up) {
      AddTriangle(m, out, center, r1, r0);
    } else {
      AddTriangle(m, out, center, r0, r1);
    }
  }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, std::vector<int> indices) {
  m->set_triangles(std::move(indices));
  m->RecalculateBounds();
  return m;
}

}  // namespace

const std::vector<int>& Mesh::triangles() const { return subMeshes_.empty() ? EmptyIndices() : subMeshes_[0]; }

void Mesh::set_triangles(std::vector<int> indices) {
  // Drops the other sub-meshes as well. If the new list then fails the checks, one empty sub-mesh
  // is what remains.
  subMeshes_.assign(1, {});
  SetTriangles(std::move(indices), 0);
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return EmptyIndices();
  return subMeshes_[static_cast<size_t>(subMesh)];
}

// All checks run before the first change, so a rejected list leaves the mesh as it was. An empty
// list passes and empties the sub-mesh. Vertices have to be in place first, and bounds are not
// updated here.
bool Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
  if (subMesh < 0) {
    Log::Error("mesh", name + ": negative sub-mesh index");
    return false;
  }
  if (indices.size() % 3 != 0) {
    Log::Error("mesh", name + ": index count " + std::to_string(indices.size()) + " is not a multiple of 3");
    return false;
  }
  for (int i : indices)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Log::Error("mesh", name + ": index " + std::to_string(i) + " is out of range of " +
                             std::to_string(vertices.size()) + " vertices");
      return false;
    }
  // Skipped numbers become empty sub-meshes: setting sub-mesh 2 on a new mesh makes three, with 0
  // and 1 empty.
  if (static_cast<size_t>(subMesh) >= subMeshes_.size()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
  MarkChanged();
  return true;
}

size_t Mesh::TriangleCount() const {
  size_t n = 0;
  for (const auto& s : subMeshes_) n += s.size() / 3;
  return n;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starting from a vertex rather than from zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  for (const auto& s : subMeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      size_t a = static_cast<size_t>(s[i]), b = static_cast<size_t>(s[i + 1]), c = static_cast<size_t>(s[i + 2]);
      // Left at full length, twice the triangle's area, so that larger triangles pull the sum
      // harder. Vertices shared between triangles come out smooth, while edges with separate
      // vertices, as in Box, stay sharp. Every index must still refer to an existing vertex, since
      // indices are checked only when they are set.
      Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  for (Vector3& n : normals) n = n.Normalized();
  MarkChanged();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  // One empty sub-mesh stays, as in a new mesh. The name is kept too.
  subMeshes_.assign(1, {});
  bounds_ = Bounds{};
  MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Box";
  std::vector<int> idx;
  struct Face {
    Vector3 n, u, v;
  };
  // For each face, u and v as seen from outside, so that Cross(v, u) = n.
  const Face faces[] = {{{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  Vector3 half = size * 0.5f;
  for (const Face& f : faces) {
    Vector3 u = Vector3::Scale(f.u, size), v = Vector3::Scale(f.v, size);
    Vector3 center = Vector3::Scale(f.n, half);
    // The grid starts at the face's lower left corner seen from outside. For size 1 the +z face
    // has its centre at (0, 0, 0.5) and starts at (0.5, -0.5, 0.5), because its u runs towards -x.
    AddGrid(*m, idx, center - u * 0.5f - v * 0.5f, u, v, 1, 1);
  }
  return Finish(m, std::move(idx));
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int longitudeSegments, int latitudeSegments) {
  longitudeSegments = std::max(longitudeSegments, 3);
  latitudeSegments = std::max(latitudeSegments, 2);
  auto m = std::make_shared<Mesh>();
  m->name = "Sphere";
  std::vector<ProfilePoint> profile;
  for (int j = 0; j <= latitudeSegments; ++j) {
    float phi = PI * static_cast<float>(j) / latitudeSegments;
    // Floating-point sin(PI) is not quite 0. An exact 0 makes each pole ring a single point, so
    // AddTriangle drops one triangle per segment there: the default 24 x 16 sphere has 768 - 48 =
    // 720.
    float s = (j == 0 || j == latitudeSegments) ? 0.0f : std::sin(phi);  // poles exactly on the axis
    float c = -std::cos(phi);
    profile.push_back({radius * s, radius * c, s, c, static_cast<float>(j) / latitudeSegments});
  }
  std::vector<int> idx;
  Lathe(*m, idx, profile, longitudeSegments);
  return Finish(m, std::move(idx));
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "Cylinder";
  float h = height * 0.5f;
  std::vector<int> idx;
  // Two profile points with level normals make the side; it is open at both ends until the caps
  // are added.
  Lathe(*m, idx, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
  AddCap(*m, idx, radius, h, segments, true);
  AddCap(*m, idx, radius, -h, segments, false);
  return Finish(m, std::move(idx));
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  // A smaller height would make hc negative and push the two half spheres through each other. At
  // exactly 2 * radius the shape is a sphere.
  height = std::max(height, 2 * radius);
  auto m = std::make_shared<Mesh>();
  m->name = "Capsule";
  float hc = height * 0.5f - radius;  // half height of the straight part
  std::vector<ProfilePoint> profile;
  auto add = [&](float phi, float centerY, bool pole) {
    float s = pole ? 0.0f : std::sin(phi), c = -std::cos(phi);
    float y = centerY + radius * c;
    // The texture row follows height, not angle: with the default sizes y -0.5 gives (-0.5 + 1) /
    // 2 = 0.25.
    profile.push_back({radius * s, y, s, c, (y + height * 0.5f) / height});
  };
  for (int k = 0; k <= capRings; ++k) add(0.5f * PI * static_cast<float>(k) / capRings, -hc, k == 0);
  // Both halves include their widest ring, one at -hc and one at hc, and the band Lathe puts
  // between those two is the straight side.
  for (int k = 0; k <= capRings; ++k)
    add(0.5f * PI + 0.5f * PI * static_cast<float>(k) / capRings, hc, k == capRings);
  std::vector<int> idx;
  Lathe(*m, idx, profile, segments);
  return Finish(m, std::move(idx));
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float length, int cellsX, int cellsZ) {
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  std::vector<int> idx;
  // Cross(+z, +x) is +y, so passing x as u and z as v makes the grid face up; swapping them would
  // turn it over.
  AddGrid(*m, idx, {-width * 0.5f, 0, -length * 0.5f}, {width, 0, 0}, {0, 0, length}, cellsX, cellsZ);
  return Finish(m, std::move(idx));
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  std::vector<int> idx;
  // Cross(+y, +x) is -z, which gives the facing towards -z.
  AddGrid(*m, idx, {-width * 0.5f, -height * 0.5f, 0}, {width, 0, 0}, {0, height, 0}, 1, 1);
  return Finish(m, std::move(idx));
}

}  // namespace engine
