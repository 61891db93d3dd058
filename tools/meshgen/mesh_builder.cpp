/*
 * Turns outlines, profiles and direction functions into indexed triangles, and prints a collection
 * of such solids as OBJ text. The primitives append vertices and pass their faces through
 * AddTriangle, which drops slivers. They keep the winding consistent within a solid but not
 * necessarily outward; Model::Add settles that from the sign of the volume. Normals are not
 * stored: ToObj derives them from final positions, winding and smoothing groups, so a solid can be
 * transformed at will before it is added.
 */
#include "tools/meshgen/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <tuple>

namespace engine::meshgen {
namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

// The result is as long as twice the triangle's area: corners (0,0,0), (1,0,0), (0,1,0) give
// (0,0,1) for an area of 0.5. AddTriangle uses that length as its sliver test and ToObj as a
// weight.
Vector3 FaceCross(const Solid& s, const std::array<int, 3>& t) {
  const Vector3 a = s.vertices[t[0]].position, b = s.vertices[t[1]].position, c = s.vertices[t[2]].position;
  return Vector3::Cross(b - a, c - a);
}

// Angle of point k of n round a circle; the last point of a closed ring lands exactly on the
// first so both sides of a texture seam have the same position.
float RingAngle(int k, int n) { return TAU * static_cast<float>(k % n) / static_cast<float>(n); }

// Quads between consecutive rings (each ring `width` vertices long, stored one after another).
void Stitch(Solid& s, const std::vector<int>& lower, const std::vector<int>& upper) {
  // A ring of n + 1 vertices gives n quads, and an empty one gives none. `upper` must be at least
  // as long as `lower`, since it is indexed without a check.
  for (size_t k = 0; k + 1 < lower.size(); ++k) s.AddQuad(lower[k], lower[k + 1], upper[k + 1], upper[k]);
}

// The printed form of a coordinate: 4 decimals, and never "-0.0000".
std::string Number(float v) {
  // Half of the last printed decimal: -0.00004 would otherwise print with a minus sign.
  if (std::fabs(v) < 0.00005f) v = 0.0f;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(v));
  return buffer;
}

// A position as printed, for telling which vertices share one.
std::tuple<long, long, long> Key(Vector3 p) {
  // Integers compare exactly, so tiny float differences don't split a shared position: 0.12341 and
  // 0.12344 both become 1234.
  return {std::lround(p.x * 10000.0f), std::lround(p.y * 10000.0f), std::lround(p.z * 10000.0f)};
}

}  // namespace

int Solid::AddVertex(Vector3 position, Vector2 uv, int group) {
  vertices.push_back({position, uv, group});
  // Keeps NewGroup clear of numbers given by hand. Sweep puts its skin in group 0, so its first
  // cap gets group 1.
  if (group >= nextGroup_) nextGroup_ = group + 1;
  return static_cast<int>(vertices.size()) - 1;
}

// The corners must already be added, because their positions are read here. Vertices of a dropped
// triangle stay in the list, so other indices remain valid.
void Solid::AddTriangle(int a, int b, int c) {
  const std::array<int, 3> t{a, b, c};
  // A sliver this thin would print as a line; the loader's users get no use from it.
  if (FaceCross(*this, t).Magnitude() < 1e-6f) return;
  triangles.push_back(t);
}

// Splits along a-c. Where two neighbouring corners coincide, as at a pole or pointed end, one half
// has no area and is dropped, leaving a single triangle.
void Solid::AddQuad(int a, int b, int c, int d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

double Solid::Volume() const {
  double sum = 0;
  for (const auto& t : triangles) {
    const Vector3 a = vertices[t[0]].position, b = vertices[t[1]].position, c = vertices[t[2]].position;
    // Six times the signed volume of the tetrahedron from the origin to this face. Over a closed
    // surface the excess cancels, so the origin may lie outside the solid.
    sum += static_cast<double>(Vector3::Dot(a, Vector3::Cross(b, c)));
  }
  return sum / 6.0;
}

void Solid::OrientOutward() {
  // The flip is all or nothing: it relies on the triangles agreeing with each other and can't mend
  // a single stray face. An empty solid has volume 0 and stays as it is.
  if (Volume() >= 0) return;
  for (auto& t : triangles) std::swap(t[1], t[2]);
}

void Solid::Transform(const std::function<Vector3(Vector3)>& f) {
  for (Vertex& v : vertices) v.position = f(v.position);
}

// Needs at least two profile points, as v divides by their number less one, and at least one
// segment.
Solid Lathe(const std::vector<ProfilePoint>& profile, int segments, bool hardEdges) {
  Solid s;
  auto ring = [&](size_t i, int group) {
    std::vector<int> r;
    const float v = static_cast<float>(i) / static_cast<float>(profile.size() - 1);
    // Runs one past the last segment: the extra vertex repeats the first position but has u = 1,
    // so the texture doesn't run backwards across the last quad.
    for (int k = 0; k <= segments; ++k) {
      const float a = RingAngle(k, segments);
      const Vector3 p{profile[i].radius * std::cos(a), profile[i].height, profile[i].radius * std::sin(a)};
      r.push_back(s.AddVertex(p, {static_cast<float>(k) / static_cast<float>(segments), v}, group));
    }
    return r;
  };
  if (hardEdges) {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
      // Inner profile points get two rings in different groups, so normals don't blend across the
      // edge. Three points make four rings; round the axis each band stays smooth.
      const int group = s.NewGroup();
      // One after the other: the order of a call's arguments is the compiler's choice.
      const std::vector<int> lower = ring(i, group), upper = ring(i + 1, group);
      Stitch(s, lower, upper);
    }
  } else {
    std::vector<int> lower = ring(0, 0);
    for (size_t i = 1; i < profile.size(); ++i) {
      std::vector<int> upper = ring(i, 0);
      Stitch(s, lower, upper);
      lower = std::move(upper);
    }
  }
  return s;
}

// Needs at least two stations: both the tangents and v depend on a distance between first and
// last.
Solid Sweep(const std::vector<Vector2>& section, const std::vector<SweepStation>& stations, Vector3 up) {
  Solid s;
  const int n = static_cast<int>(section.size());
  const size_t last = stations.size() - 1;
  std::vector<std::vector<Vector3>> rings;
  for (size_t i = 0; i <= last; ++i) {
    // Inner stations use both neighbours, end stations only one. On a path (0,0), (1,0), (1,1) the
    // middle section faces along (1,1), halfway round the corner.
    const Vector3 ahead = stations[i == last ? last : i + 1].centre, behind = stations[i == 0 ? 0 : i - 1].centre;
    const Vector3 tangent = (ahead - behind).Normalized();
    const Vector3 side = Vector3::Cross(up, tangent).Normalized();
    const Vector3 top = Vector3::Cross(tangent, side);
    std::vector<Vector3> r;
    for (int k = 0; k <= n; ++k) {
      const Vector2 q = section[k % n];
      r.push_back(stations[i].centre + side * (q.x * stations[i].scale.x) + top * (q.y * stations[i].scale.y));
    }
    rings.push_back(std::move(r));
  }
  std::vector<int> lower;
  for (size_t i = 0; i <= last; ++i) {
    std::vector<int> upper;
    const float v = static_cast<float>(i) / static_cast<float>(last);
    for (int k = 0; k <= n; ++k) upper.push_back(s.AddVertex(rings[i][k], {static_cast<float>(k) / n, v}, 0));
    if (i > 0) Stitch(s, lower, upper);
    lower = std::move(upper);
  }
  // Flat caps at open ends, wound against the skin's first and last rings.
  auto cap = [&](size_t i, bool start) {
    // A zero scale has already collapsed the skin to a point or line, so there is no opening to
    // cover.
    if (stations[i].scale.x == 0 || stations[i].scale.y == 0) return;
    const int group = s.NewGroup();
    const int centre = s.AddVertex(stations[i].centre, {0.5f, 0.5f}, group);
    std::vector<int> r;
    for (int k = 0; k <= n; ++k) {
      const Vector2 q = section[k % n];
      r.push_back(s.AddVertex(rings[i][k], {0.5f + q.x * 0.5f, 0.5f + q.y * 0.5f}, group));
    }
    for (int k = 0; k < n; ++k) {
      // The two caps run opposite ways to match the skin's winding; OrientOutward could not
      // correct just one of them.
      if (start) s.AddTriangle(centre, r[k + 1], r[k]);
      else s.AddTriangle(centre, r[k], r[k + 1]);
    }
  };
  cap(0, true);
  cap(last, false);
  return s;
}

Solid Prism(const std::vector<Vector2>& polygon, float depth) {
  Solid s;
  const size_t n = polygon.size();
  const float front = -depth * 0.5f, back = depth * 0.5f;
  for (size_t k = 0; k < n; ++k) {
    const Vector2 p = polygon[k], q = polygon[(k + 1) % n];
    const int group = s.NewGroup();
    const int a = s.AddVertex({p.x, p.y, front}, {0, 0}, group), b = s.AddVertex({q.x, q.y, front}, {1, 0}, group);
    const int c = s.AddVertex({q.x, q.y, back}, {1, 1}, group), d = s.AddVertex({p.x, p.y, back}, {0, 1}, group);
    s.AddQuad(a, b, c, d);
  }
  for (const bool isFront : {true, false}) {
    const int group = s.NewGroup();
    std::vector<int> r;
    for (const Vector2 p : polygon) r.push_back(s.AddVertex({p.x, p.y, isFront ? front : back}, {p.x, p.y}, group));
    // A fan from the first corner, n - 2 triangles, which is why the polygon must be convex.
    for (size_t k = 1; k + 1 < n; ++k) {
      if (isFront) s.AddTriangle(r[0], r[k + 1], r[k]);
      else s.AddTriangle(r[0], r[k], r[k + 1]);
    }
  }
  return s;
}

Solid Box(Vector3 size) {
  const float x = size.x * 0.5f, y = size.y * 0.5f;
  return Prism({{-x, -y}, {x, -y}, {x, y}, {-x, y}}, size.z);
}

Solid DisplacedSphere(float radius, int longitude, int latitude, const std::function<float(Vector3)>& displace) {
  Solid s;
  std::vector<int> lower;
  for (int j = 0; j <= latitude; ++j) {
    const float polar = std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(latitude);
    // The poles are exact so every vertex of a pole ring lands on the same point.
    const float y = j == 0 ? -1.0f : j == latitude ? 1.0f : -std::cos(polar);
    const float ring = j == 0 || j == latitude ? 0.0f : std::sin(polar);
    std::vector<int> upper;
    for (int k = 0; k <= longitude; ++k) {
      const float a = RingAngle(k, longitude);
      const Vector3 dir{ring * std::cos(a), y, ring * std::sin(a)};
      // `displace` is called separately for the duplicate seam and pole vertices, so it must
      // return the same factor for the same direction or the surface tears open.
      upper.push_back(s.AddVertex(dir * (radius * displace(dir)),
                                  {static_cast<float>(k) / longitude, static_cast<float>(j) / latitude}, 0));
    }
    if (j > 0) Stitch(s, lower, upper);
    lower = std::move(upper);
  }
  return s;
}

// The closing point is left out, because Sweep and Prism wrap round to the first themselves.
std::vector<Vector2> Ellipse(float rx, float ry, int points) {
  std::vector<Vector2> out;
  for (int k = 0; k < points; ++k) {
    const float a = RingAngle(k, points);
    out.push_back({rx * std::cos(a), ry * std::sin(a)});
  }
  return out;
}

// A positive angle turns +y towards +z: 90 degrees takes (0,1,0) to (0,0,1).
Vector3 RotateX(Vector3 p, float degrees) {
  const float r = degrees * std::numbers::pi_v<float> / 180.0f, c = std::cos(r), s = std::sin(r);
  return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

// A positive angle turns +z towards +x.
Vector3 RotateY(Vector3 p, float degrees) {
  const float r = degrees * std::numbers::pi_v<float> / 180.0f, c = std::cos(r), s = std::sin(r);
  return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// A positive angle turns +x towards +y.
Vector3 RotateZ(Vector3 p, float degrees) {
  const float r = degrees * std::numbers::pi_v<float> / 180.0f, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

void Model::Add(Solid solid, const std::string& material) {
  solid.OrientOutward();
  parts.push_back({std::move(solid), material});
}

void Model::AddInward(Solid solid, const std::string& material) {
  // Orienting first gives the flip a known start; without it the result would depend on how the
  // primitive was wound.
  solid.OrientOutward();
  for (auto& t : solid.triangles) std::swap(t[1], t[2]);
  parts.push_back({std::move(solid), material});
}

size_t Model::TriangleCount() const {
  size_t n = 0;
  for (const Part& p : parts) n += p.solid.triangles.size();
  return n;
}

std::string Model::ToObj(const std::string& header) const {
  std::string out = "# " + header + "\n";
  std::vector<std::string> materials;
  for (const Part& p : parts)
    if (std::find(materials.begin(), materials.end(), p.material) == materials.end()) materials.push_back(p.material);
  // Vertices of every part first (OBJ indices are global), then the faces by material.
  std::vector<size_t> firstIndex;
  std::string vs, vts, vns;
  size_t count = 0;
  for (const Part& part : parts) {
    const Solid& s = part.solid;
    firstIndex.push_back(count);
    // One map per part, since group numbers start again in each solid and would mix between
    // touching parts.
    std::map<std::tuple<int, long, long, long>, Vector3> shared;
    for (const auto& t : s.triangles) {
      const Vector3 n = FaceCross(s, t);  // area-weighted
      for (int i : t) {
        const auto [x, y, z] = Key(s.vertices[i].position);
        shared[{s.vertices[i].group, x, y, z}] += n;
      }
    }
    for (const Solid::Vertex& v : s.vertices) {
      const auto [x, y, z] = Key(v.position);
      const Vector3 n = shared[{v.group, x, y, z}].Normalized();
      // The engine's frame is left-handed; the file's is right-handed: z is mirrored.
      vs += "v " + Number(v.position.x) + " " + Number(v.position.y) + " " + Number(-v.position.z) + "\n";
      vts += "vt " + Number(v.uv.x) + " " + Number(v.uv.y) + "\n";
      vns += "vn " + Number(n.x) + " " + Number(n.y) + " " + Number(-n.z) + "\n";
    }
    count += s.vertices.size();
  }
  out += vs + vts + vns;
  for (const std::string& material : materials) {
    out += "usemtl " + material + "\n";
    for (size_t p = 0; p < parts.size(); ++p) {
      if (parts[p].material != material) continue;
      for (const auto& t : parts[p].solid.triangles) {
        // Mirroring z turns the winding round; reversing the corners turns it back.
        out += "f";
        for (int i : {t[0], t[2], t[1]}) {
          // OBJ counts from 1. One number serves for v, vt and vn because each vertex writes one
          // line of each: after a part of 24 vertices, the next part's vertex 0 is 25.
          const std::string index = std::to_string(firstIndex[p] + static_cast<size_t>(i) + 1);
          out += " " + index + "/" + index + "/" + index;
        }
        out += "\n";
      }
    }
  }
  return out;
}

}  // namespace engine::meshgen
