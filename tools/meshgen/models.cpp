#include "tools/meshgen/models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include "tools/texgen/noise.h"

namespace engine::meshgen {
namespace {

// Bounding box of a solid's positions.
void Extent(const Solid& s, Vector3& lo, Vector3& hi) {
  lo = hi = s.vertices.front().position;
  for (const auto& v : s.vertices) {
    lo = Vector3::Min(lo, v.position);
    hi = Vector3::Max(hi, v.position);
  }
}

// Scales the solid to exactly `size`, centred on x and z, standing on y = 0: noise leaves the
// size to chance, and a track module places rocks by their footprint.
void StandInBox(Solid& s, Vector3 size) {
  Vector3 lo, hi;
  Extent(s, lo, hi);
  const Vector3 span = hi - lo;
  s.Transform([&](Vector3 p) {
    return Vector3{(p.x - (lo.x + hi.x) * 0.5f) * size.x / span.x, (p.y - lo.y) * size.y / span.y,
                   (p.z - (lo.z + hi.z) * 0.5f) * size.z / span.z};
  });
}

Solid Moved(Solid s, Vector3 by) {
  s.Transform([&](Vector3 p) { return p + by; });
  return s;
}

// A flat fin in the yz plane, `thickness` along x, from a convex outline of (z, y) points.
Solid Fin(const std::vector<Vector2>& outlineZY, float thickness) {
  std::vector<Vector2> polygon;
  for (const Vector2 p : outlineZY) polygon.push_back({-p.x, p.y});
  Solid s = Prism(polygon, thickness);
  s.Transform([](Vector3 p) { return RotateY(p, 90.0f); });  // (u, y, w) -> (w, y, -u)
  return s;
}

// A flat plate in the xz plane, `thickness` along y, from a convex outline of (x, z) points.
Solid Plate(const std::vector<Vector2>& outlineXZ, float thickness) {
  std::vector<Vector2> polygon;
  for (const Vector2 p : outlineXZ) polygon.push_back({p.x, -p.y});
  Solid s = Prism(polygon, thickness);
  s.Transform([](Vector3 p) { return RotateX(p, -90.0f); });  // (x, v, w) -> (x, w, -v)
  return s;
}

// A solid of revolution turned so its axis runs along +z (the profile's top goes forward).
Solid LatheAlongZ(const std::vector<ProfilePoint>& profile, int segments, bool hardEdges) {
  Solid s = Lathe(profile, segments, hardEdges);
  s.Transform([](Vector3 p) { return RotateX(p, 90.0f); });  // (x, y, z) -> (x, -z, y)
  return s;
}

// A body swept along +z through ellipse sections scaled by (z, scale) pairs.
Solid Body(float rx, float ry, int points, const std::vector<Vector2>& zScale) {
  std::vector<SweepStation> stations;
  for (const Vector2 s : zScale) stations.push_back({{0, 0, s.x}, {s.y, s.y}});
  return Sweep(Ellipse(rx, ry, points), stations, Vector3::up());
}

// A lumpy sphere from seeded noise, squashed flat underneath (it rests on sand).
Solid Rock(uint32_t seed, int longitude, int latitude, Vector3 size) {
  Solid s = DisplacedSphere(0.5f, longitude, latitude, [seed](Vector3 d) {
    const double lumps = texgen::Fbm3(d.x * 1.7 + 11.0, d.y * 1.7 + 5.0, d.z * 1.7 + 3.0, 4, seed);
    return static_cast<float>(0.7 + 0.65 * lumps);
  });
  s.Transform([](Vector3 p) { return Vector3{p.x, std::max(p.y, -0.3f), p.z}; });
  StandInBox(s, size);
  return s;
}

Model Jet(uint32_t) {
  Model m;
  // Hull: a flattened spindle, blunt exhaust at the back, pointed nose at +z.
  m.Add(Body(0.38f, 0.24f, 20,
             {{-1.1f, 0.5f}, {-0.95f, 0.75f}, {-0.65f, 0.92f}, {-0.2f, 1.0f}, {0.3f, 0.97f}, {0.7f, 0.82f},
              {0.95f, 0.6f}, {1.1f, 0.35f}, {1.17f, 0.15f}, {1.2f, 0.0f}}),
        "hull");
  Solid canopy = DisplacedSphere(1.0f, 16, 10, [](Vector3) { return 1.0f; });
  canopy.Transform([](Vector3 p) { return Vector3{p.x * 0.24f, p.y * 0.2f + 0.17f, p.z * 0.5f + 0.3f}; });
  m.Add(std::move(canopy), "canopy");
  for (const float side : {-1.0f, 1.0f}) {
    // Side thruster: a pod with a flared intake in front and a nozzle ring behind.
    Solid pod = LatheAlongZ({{0, -0.55f}, {0.13f, -0.55f}, {0.17f, -0.45f}, {0.16f, 0.3f}, {0.12f, 0.45f},
                             {0.06f, 0.52f}, {0, 0.54f}},
                            14, true);
    m.Add(Moved(std::move(pod), {side * 0.63f, -0.07f, -0.2f}), "thruster");
    m.Add(Moved(Box({0.34f, 0.05f, 0.4f}), {side * 0.42f, -0.07f, -0.2f}), "hull");
    // Tail plane with a little sweep back.
    m.Add(Plate({{side * 0.25f, -0.7f}, {side * 0.55f, -0.92f}, {side * 0.55f, -1.02f}, {side * 0.25f, -1.0f}}, 0.04f),
          "fin");
  }
  m.Add(Fin({{-0.95f, 0.15f}, {-0.7f, 0.15f}, {-1.05f, 0.56f}, {-1.2f, 0.56f}}, 0.04f), "fin");
  return m;
}

Model Coin(uint32_t) {
  Model m;
  // A disc with a raised rim, standing upright and facing along z.
  m.Add(LatheAlongZ({{0, -0.03f}, {0.2f, -0.03f}, {0.22f, -0.05f}, {0.3f, -0.05f}, {0.3f, 0.05f}, {0.22f, 0.05f},
                     {0.2f, 0.03f}, {0, 0.03f}},
                    32, true),
        "gold");
  return m;
}

Model OxygenTank(uint32_t) {
  Model m;
  // A capsule (rounded ends of radius 0.17) with a valve on top; centred on the origin.
  std::vector<ProfilePoint> capsule;
  constexpr int ARC = 5;
  for (int i = 0; i <= ARC; ++i) {
    const float a = 1.5707964f * static_cast<float>(i) / ARC;
    capsule.push_back({0.17f * std::sin(a), -0.23f - 0.17f * std::cos(a)});
  }
  for (int i = 0; i <= ARC; ++i) {
    const float a = 1.5707964f * static_cast<float>(i) / ARC;
    capsule.push_back({0.17f * std::cos(a), 0.11f + 0.17f * std::sin(a)});
  }
  m.Add(Lathe(capsule, 14, false), "tank");
  m.Add(Lathe({{0, 0.24f}, {0.05f, 0.24f}, {0.05f, 0.34f}, {0.09f, 0.34f}, {0.09f, 0.4f}, {0, 0.4f}}, 12, true),
        "valve");
  m.Add(Moved(Box({0.2f, 0.03f, 0.04f}), {0, 0.31f, 0}), "valve");
  return m;
}

Model Magnet(uint32_t) {
  Model m;
  // A horseshoe open at the bottom: legs of radius 0.07 joined by a half circle of radius 0.2.
  const std::vector<Vector2> bar = Ellipse(0.07f, 0.07f, 10);
  const Vector3 across{0, 0, 1};
  std::vector<SweepStation> body{{{-0.2f, -0.15f, 0}}};
  constexpr int ARC = 10;
  for (int i = 0; i <= ARC; ++i) {
    const float a = 3.1415927f * static_cast<float>(ARC - i) / ARC;
    body.push_back({{0.2f * std::cos(a), 0.05f + 0.2f * std::sin(a), 0}});
  }
  body.push_back({{0.2f, -0.15f, 0}});
  m.Add(Sweep(bar, body, across), "magnet");
  // The poles, a touch wider so they cover the ends of the legs.
  for (const float side : {-1.0f, 1.0f})
    m.Add(Sweep(bar, {{{side * 0.2f, -0.14f, 0}, {1.04f, 1.04f}}, {{side * 0.2f, -0.27f, 0}, {1.04f, 1.04f}}}, across),
          "poles");
  return m;
}

Model Boost(uint32_t) {
  Model m;
  // Two chevrons pointing up, one above the other, each from two slanted bars.
  for (const float top : {0.3f, 0.08f}) {
    m.Add(Prism({{0, top}, {0.3f, top - 0.25f}, {0.3f, top - 0.37f}, {0, top - 0.12f}}, 0.12f), "boost");
    m.Add(Prism({{0, top}, {0, top - 0.12f}, {-0.3f, top - 0.37f}, {-0.3f, top - 0.25f}}, 0.12f), "boost");
  }
  return m;
}

Model RockA(uint32_t seed) {
  Model m;
  m.Add(Rock(seed, 24, 14, {1.0f, 0.7f, 0.9f}), "rock");
  return m;
}

Model RockB(uint32_t seed) {
  Model m;
  m.Add(Rock(seed, 24, 14, {0.8f, 0.8f, 0.7f}), "rock");
  return m;
}

Model RockC(uint32_t seed) {
  Model m;
  m.Add(Rock(seed, 24, 14, {1.4f, 0.5f, 0.9f}), "rock");
  return m;
}

Model Plant(uint32_t) {
  Model m;
  // Five blades from one root, each curving away from the others; every blade starts
  // straight up from y = 0 so a sway can bend it by height and leave the root in place.
  struct Blade {
    float heading, height, lean;
  };
  constexpr Blade BLADES[] = {{0, 1.2f, 0.35f}, {75, 0.95f, 0.3f}, {150, 1.1f, 0.42f}, {215, 0.85f, 0.28f},
                              {290, 1.0f, 0.38f}};
  constexpr int STATIONS = 10;
  for (const Blade& b : BLADES) {
    const Vector3 out = RotateY({0, 0, 1}, b.heading);
    const Vector3 root = out * 0.03f;
    std::vector<SweepStation> stations{{root, {1, 1}}};
    for (int i = 1; i < STATIONS; ++i) {
      const float t = static_cast<float>(i) / (STATIONS - 1);
      const float taper = i == STATIONS - 1 ? 0.0f : 1.0f - 0.8f * t * t;
      stations.push_back({root + out * (b.lean * t * t) + Vector3{0, b.height * t, 0}, {taper, taper}});
    }
    // The second station sits straight above the root: the blade leaves the ground upright.
    stations[1].centre = {root.x, stations[1].centre.y, root.z};
    m.Add(Sweep(Ellipse(0.045f, 0.012f, 6), stations, out), "plant");
  }
  return m;
}

Model Fish(uint32_t) {
  Model m;
  m.Add(Body(0.07f, 0.13f, 12,
             {{-0.22f, 0.22f}, {-0.15f, 0.45f}, {-0.05f, 0.8f}, {0.05f, 1.0f}, {0.15f, 0.92f}, {0.22f, 0.7f},
              {0.27f, 0.42f}, {0.29f, 0.2f}, {0.3f, 0.0f}}),
        "body");
  // Forked tail (two lobes) and a dorsal fin.
  m.Add(Fin({{-0.18f, 0.02f}, {-0.34f, 0.15f}, {-0.29f, 0.0f}}, 0.02f), "fin");
  m.Add(Fin({{-0.18f, -0.02f}, {-0.29f, 0.0f}, {-0.34f, -0.15f}}, 0.02f), "fin");
  m.Add(Fin({{0.05f, 0.1f}, {-0.12f, 0.2f}, {-0.1f, 0.1f}}, 0.016f), "fin");
  return m;
}

Model Boulder(uint32_t seed) {
  Model m;
  Solid rock = Rock(seed, 28, 16, {2.0f, 1.3f, 1.6f});
  // Height of the rock's top near (x, z): its upper vertex closest to there.
  auto surface = [&rock](float x, float z) {
    float best = 1e9f, y = 0;
    for (const auto& v : rock.vertices) {
      const float d = (v.position.x - x) * (v.position.x - x) + (v.position.z - z) * (v.position.z - z);
      if (v.position.y > 0.6f && d < best) {
        best = d;
        y = v.position.y;
      }
    }
    return y;
  };
  // Coral: tapered branches and round knobs on the upper half, placed by the seed.
  for (int i = 0; i < 7; ++i) {
    const float x = static_cast<float>(texgen::Hash01(i, 0, 1, seed) - 0.5) * 1.2f;
    const float z = static_cast<float>(texgen::Hash01(i, 0, 2, seed) - 0.5) * 0.9f;
    const Vector3 base{x, surface(x, z) - 0.04f, z};
    if (i % 2 == 0) {
      const float height = 0.25f + 0.2f * static_cast<float>(texgen::Hash01(i, 0, 3, seed));
      const Vector3 lean{x * 0.3f, 1, z * 0.3f};
      std::vector<SweepStation> stations;
      for (int k = 0; k <= 4; ++k) {
        const float t = static_cast<float>(k) / 4;
        stations.push_back({base + lean.Normalized() * (height * t), Vector2{1, 1} * (k == 4 ? 0.0f : 1.0f - 0.6f * t)});
      }
      m.Add(Sweep(Ellipse(0.06f, 0.06f, 7), stations, {1, 0, 0}), "coral");
    } else {
      Solid knob = DisplacedSphere(0.1f, 8, 6, [](Vector3) { return 1.0f; });
      m.Add(Moved(std::move(knob), base), "coral");
    }
  }
  m.Add(std::move(rock), "rock");
  return m;
}


// A lat-long sphere of radius 1 with equirectangular texture coordinates as the skybox reads
// them: u = 0.5 straight ahead (+z), 0.75 at +x, v = 1 straight up. The seam (u = 0 and 1)
// lies behind, along -z.
Solid LatLongSphere(int longitude, int latitude) {
  Solid s;
  constexpr float PI = 3.1415927f;
  std::vector<std::vector<int>> rows;
  for (int j = 0; j <= latitude; ++j) {
    const float v = static_cast<float>(j) / static_cast<float>(latitude);
    const float polar = PI * v;
    const float y = j == 0 ? -1.0f : j == latitude ? 1.0f : -std::cos(polar);
    const float ring = j == 0 || j == latitude ? 0.0f : std::sin(polar);
    std::vector<int> row;
    for (int k = 0; k <= longitude; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(longitude);
      // Exact ends so both seam columns land on the same points.
      const float a = k == 0 ? -PI : k == longitude ? PI : (u - 0.5f) * 2.0f * PI;
      const float sa = k == 0 || k == longitude ? 0.0f : std::sin(a);
      row.push_back(s.AddVertex({ring * sa, y, ring * std::cos(a)}, {u, v}, 0));
    }
    rows.push_back(std::move(row));
  }
  for (int j = 0; j < latitude; ++j)
    for (int k = 0; k < longitude; ++k) s.AddQuad(rows[j][k], rows[j][k + 1], rows[j + 1][k + 1], rows[j + 1][k]);
  return s;
}

Model SkySphere(uint32_t) {
  Model m;
  m.AddInward(LatLongSphere(48, 24), "sky");
  return m;
}

Model EffectSphere(uint32_t) {
  Model m;
  m.AddInward(LatLongSphere(24, 12), "effect");
  return m;
}

Model Arch(uint32_t) {
  Model m;
  // Two legs 5 high at x = +-4.5 joined by a half circle of radius 4.5: the way through is
  // 7.8 wide at the bottom and reaches 9.5 at the crown (section 1.2 x 1.2).
  const std::vector<Vector2> section{{-0.6f, -0.6f}, {0.6f, -0.6f}, {0.6f, 0.6f}, {-0.6f, 0.6f}};
  std::vector<SweepStation> path{{{-4.5f, 0, 0}}, {{-4.5f, 2.5f, 0}}};
  constexpr int ARC = 14;
  for (int i = 0; i <= ARC; ++i) {
    const float a = 3.1415927f * static_cast<float>(ARC - i) / ARC;
    path.push_back({{4.5f * std::cos(a), 5.0f + 4.5f * std::sin(a), 0}});
  }
  path.push_back({{4.5f, 2.5f, 0}});
  path.push_back({{4.5f, 0, 0}});
  m.Add(Sweep(section, path, {0, 0, 1}), "stone");
  return m;
}

Model Pillar(uint32_t) {
  Model m;
  // A column 9 high (taller than the flight space) with a flared foot and a worn capital.
  m.Add(Lathe({{0, 0}, {0.8f, 0}, {0.8f, 0.25f}, {0.6f, 0.5f}, {0.55f, 4.5f}, {0.6f, 8.4f}, {0.75f, 8.6f},
               {0.75f, 9.0f}, {0, 9.0f}},
              16, true),
        "stone");
  return m;
}

Model ReefBlock(uint32_t) {
  Model m;
  // A unit block with bevelled edges along z; modules scale it into walls and beams.
  constexpr float B = 0.12f;
  m.Add(Prism({{-0.5f + B, -0.5f}, {0.5f - B, -0.5f}, {0.5f, -0.5f + B}, {0.5f, 0.5f - B}, {0.5f - B, 0.5f},
               {-0.5f + B, 0.5f}, {-0.5f, 0.5f - B}, {-0.5f, -0.5f + B}},
              1.0f),
        "reef");
  return m;
}

Model KelpStrand(uint32_t) {
  Model m;
  // A flat ribbon rooted at y = 0 that waves gently on its way up to 8 units; a sway bends it by height.
  constexpr int STATIONS = 16;
  std::vector<SweepStation> stations;
  for (int i = 0; i < STATIONS; ++i) {
    const float t = static_cast<float>(i) / (STATIONS - 1);
    const float taper = i == STATIONS - 1 ? 0.0f : 1.0f - 0.5f * t;
    const float wave = i < 2 ? 0.0f : 0.12f * std::sin(t * 9.0f);
    stations.push_back({{wave, 8.0f * t, i < 2 ? 0.0f : 0.05f * std::sin(t * 5.0f)}, {taper, taper}});
  }
  m.Add(Sweep(Ellipse(0.22f, 0.03f, 8), stations, {0, 0, 1}), "kelp");
  return m;
}

// Maps the whole model's bounding box onto lo .. hi, so a model keeps the size its scenes
// and colliders were laid out for whatever its parts add up to.
void FitToBox(Model& m, Vector3 lo, Vector3 hi) {
  Vector3 mlo = m.parts.front().solid.vertices.front().position, mhi = mlo;
  for (const auto& part : m.parts)
    for (const auto& v : part.solid.vertices) {
      mlo = Vector3::Min(mlo, v.position);
      mhi = Vector3::Max(mhi, v.position);
    }
  for (auto& part : m.parts)
    part.solid.Transform([&](Vector3 p) {
      return Vector3{lo.x + (p.x - mlo.x) * (hi.x - lo.x) / (mhi.x - mlo.x),
                     lo.y + (p.y - mlo.y) * (hi.y - lo.y) / (mhi.y - mlo.y),
                     lo.z + (p.z - mlo.z) * (hi.z - lo.z) / (mhi.z - mlo.z)};
    });
}

// Texture coordinates times (u, v): a tiling texture (planks) repeats over a long surface.
void RepeatUv(Solid& s, float u, float v) {
  for (auto& vertex : s.vertices) vertex.uv = {vertex.uv.x * u, vertex.uv.y * v};
}

Model WreckHull(uint32_t) {
  Model m;
  // A sunken wooden ship 10 long with its bow at +z: a hull that rises to a sharp stem and
  // ends in a flat transom, a keel, bulwarks along the deck edges, and a deckhouse with a
  // wheelhouse aft. Round the hull the section is a flat deck over rounded bilges.
  const std::vector<Vector2> section{{1.5f, 0.45f},   {0, 0.45f},       {-1.5f, 0.45f},  {-1.53f, 0.15f},
                                     {-1.46f, -0.2f}, {-1.3f, -0.52f},  {-1.05f, -0.8f}, {-0.7f, -1.0f},
                                     {-0.35f, -1.08f}, {0, -1.1f},      {0.35f, -1.08f}, {0.7f, -1.0f},
                                     {1.05f, -0.8f},  {1.3f, -0.52f},   {1.46f, -0.2f},  {1.53f, 0.15f}};
  struct Station {
    float z, width, height, lift;
  };
  // Stern to bow: the transom a little narrower and raised, the bow narrowing to the stem
  // as the deck sweeps up (the sheer).
  constexpr Station HULL[] = {{-5.0f, 0.82f, 0.85f, 0.12f}, {-4.3f, 0.94f, 0.95f, 0.06f}, {-3.0f, 1, 1, 0},
                              {1.0f, 1, 1, 0},                {2.6f, 0.9f, 1, 0.06f},       {3.7f, 0.68f, 1, 0.16f},
                              {4.5f, 0.4f, 0.97f, 0.27f},     {5.0f, 0.08f, 0.93f, 0.36f}};
  std::vector<SweepStation> stations;
  for (const Station& h : HULL) stations.push_back({{0, h.lift, h.z}, {h.width, h.height}});
  Solid hull = Sweep(section, stations, Vector3::up());
  RepeatUv(hull, 8, 3);  // planks along the hull
  m.Add(std::move(hull), "hull");
  m.Add(Fin({{-4.6f, -0.9f}, {3.4f, -0.9f}, {2.9f, -1.35f}, {-4.6f, -1.35f}}, 0.16f), "hull");
  // Bulwarks: a low wall along each deck edge, following the sheer to the stem, each
  // broken off along a stretch where the wreck took its damage.
  auto at = [&HULL](float z) {  // the hull's station at z, between the table's
    size_t i = 1;
    while (i + 1 < std::size(HULL) && HULL[i].z < z) ++i;
    const Station& a = HULL[i - 1];
    const Station& b = HULL[i];
    const float t = std::clamp((z - a.z) / (b.z - a.z), 0.0f, 1.0f);
    return Station{z, a.width + (b.width - a.width) * t, a.height + (b.height - a.height) * t,
                   a.lift + (b.lift - a.lift) * t};
  };
  struct Gap {
    float side, from, to;
  };
  for (const Gap gap : {Gap{1.0f, -0.6f, 1.4f}, Gap{-1.0f, 2.2f, 3.2f}}) {
    for (const auto& [from, to] : {std::pair{-5.0f, gap.from}, std::pair{gap.to, 4.8f}}) {
      std::vector<SweepStation> edge;
      for (float z = from; z < to + 1e-3f; z += std::max(0.1f, (to - from) / 8)) {
        const Station h = at(std::min(z, to));
        edge.push_back({{gap.side * (1.5f * h.width - 0.03f), h.lift + 0.45f * h.height + 0.1f, h.z}});
      }
      m.Add(Sweep({{-0.03f, -0.12f}, {0.03f, -0.12f}, {0.03f, 0.12f}, {-0.03f, 0.12f}}, edge, Vector3::up()), "hull");
    }
  }
  // Sprung planks: two boards torn up from the deck where the bulwark is gone.
  Solid plank = Box({0.22f, 0.04f, 1.3f});
  plank.Transform([](Vector3 p) { return RotateX(RotateY(p, -14.0f), -16.0f) + Vector3{0.95f, 0.62f, 0.4f}; });
  m.Add(std::move(plank), "deck");
  Solid board = Box({0.2f, 0.04f, 1.0f});
  board.Transform([](Vector3 p) { return RotateZ(RotateX(p, 22.0f), -10.0f) + Vector3{0.6f, 0.6f, -0.3f}; });
  m.Add(std::move(board), "deck");
  // Deck planking amidships, a hatch forward, sockets where the masts stood.
  Solid deck = Plate({{-1.38f, -3.0f}, {1.38f, -3.0f}, {1.38f, 1.0f}, {-1.38f, 1.0f}}, 0.04f);
  RepeatUv(deck, 3, 4);
  m.Add(Moved(std::move(deck), {0, 0.46f, 0}), "deck");
  m.Add(Moved(Box({0.9f, 0.22f, 0.8f}), {0, 0.56f, 2.0f}), "deck");
  for (const float z : {1.1f, -1.0f})
    m.Add(Moved(Lathe({{0, 0.45f}, {0.16f, 0.45f}, {0.16f, 0.7f}, {0, 0.7f}}, 10, true), {0, 0, z}), "deck");
  // Deckhouse aft with the wheelhouse on top, its roof a little wider.
  m.Add(Moved(Box({1.5f, 0.85f, 2.0f}), {0, 0.45f + 0.425f, -3.2f}), "deck");
  m.Add(Moved(Box({1.0f, 0.4f, 1.0f}), {0, 1.3f + 0.2f, -3.6f}), "deck");
  m.Add(Moved(Box({1.15f, 0.05f, 1.15f}), {0, 1.725f, -3.6f}), "deck");
  // The bounds the track's wreck module and its collider were made for.
  FitToBox(m, {-1.6f, -1.35f, -5.0f}, {1.6f, 1.75f, 5.0f});
  return m;
}

Model WreckMast(uint32_t) {
  Model m;
  // A mast 9 long along +y with a cross spar, for lying broken across the track.
  m.Add(Lathe({{0, 0}, {0.22f, 0}, {0.18f, 9.0f}, {0, 9.0f}}, 10, true), "wood");
  m.Add(Moved(Box({3.2f, 0.16f, 0.16f}), {0, 6.5f, 0}), "wood");
  return m;
}

Model Jellyfish(uint32_t) {
  Model m;
  // A bell 1 wide with a thick rim and a hollow underside, its top at y = 0.6 and its rim at
  // y = 0; a pulse squeezes it about the origin.
  m.Add(Lathe({{0, 0.2f}, {0.3f, 0.12f}, {0.44f, 0.02f}, {0.5f, 0}, {0.5f, 0.08f}, {0.46f, 0.26f}, {0.36f, 0.44f},
               {0.2f, 0.56f}, {0, 0.6f}},
              20, false),
        "bell");
  // Four frilled mouth arms under the bell, hanging 0.75 in slow waves.
  constexpr int ARM_STATIONS = 8;
  for (int a = 0; a < 4; ++a) {
    const float heading = 45.0f + 90.0f * static_cast<float>(a);
    const Vector3 out = RotateY({0, 0, 1}, heading);
    std::vector<SweepStation> stations;
    for (int i = 0; i < ARM_STATIONS; ++i) {
      const float t = static_cast<float>(i) / (ARM_STATIONS - 1);
      const float wave = 0.05f * std::sin(t * 7.0f + static_cast<float>(a));
      const float width = i == ARM_STATIONS - 1 ? 0.0f : 1.0f - 0.5f * t;
      stations.push_back({out * (0.05f + 0.08f * t + wave) + Vector3{0, 0.15f - 0.75f * t, 0}, {width, width}});
    }
    m.Add(Sweep(Ellipse(0.05f, 0.015f, 6), stations, out), "arms");
  }
  // Eight thin tentacles from the rim, trailing 1.0 to 1.3 below it.
  constexpr int TENTACLE_STATIONS = 9;
  for (int k = 0; k < 8; ++k) {
    const float heading = 22.5f + 45.0f * static_cast<float>(k);
    const Vector3 out = RotateY({0, 0, 1}, heading);
    const Vector3 side = RotateY({1, 0, 0}, heading);
    const float length = 1.0f + 0.3f * static_cast<float>((k * 5) % 8) / 7.0f;
    std::vector<SweepStation> stations;
    for (int i = 0; i < TENTACLE_STATIONS; ++i) {
      const float t = static_cast<float>(i) / (TENTACLE_STATIONS - 1);
      const float sway = 0.06f * std::sin(t * 6.0f + static_cast<float>(k) * 0.8f) * t;
      const float width = i == TENTACLE_STATIONS - 1 ? 0.0f : 1.0f - 0.6f * t;
      stations.push_back({out * (0.45f - 0.1f * t) + side * sway + Vector3{0, 0.02f - length * t, 0}, {width, width}});
    }
    m.Add(Sweep(Ellipse(0.016f, 0.016f, 3), stations, out), "tentacles");
  }
  return m;
}

Model Anchor(uint32_t) {
  Model m;
  // An old stocked anchor 2.44 high standing on its crown at y = 0: the shank up the middle,
  // a ring at the top, the stock across below the ring, two curved arms ending in flukes.
  m.Add(Lathe({{0, 0.15f}, {0.09f, 0.15f}, {0.08f, 2.05f}, {0, 2.05f}}, 10, true), "iron");
  // The ring: nearly a full turn, its open ends hidden in the top of the shank.
  std::vector<SweepStation> ring;
  constexpr int RING = 12;
  for (int i = 0; i <= RING; ++i) {
    const float a = -2.74f + 5.48f * static_cast<float>(i) / RING;
    ring.push_back({{0.2f * std::sin(a), 2.2f + 0.2f * std::cos(a), 0}});
  }
  m.Add(Sweep(Ellipse(0.04f, 0.04f, 6), ring, {0, 0, 1}), "iron");
  m.Add(Moved(Box({0.14f, 0.12f, 1.6f}), {0, 1.85f, 0}), "wood");
  std::vector<SweepStation> arms;
  constexpr int ARC = 10;
  for (int i = 0; i <= ARC; ++i) {
    const float a = 3.1415927f * (0.15f + 0.7f * static_cast<float>(ARC - i) / ARC);
    arms.push_back({{0.85f * std::cos(a), 0.92f - 0.85f * std::sin(a), 0}});
  }
  m.Add(Sweep(Ellipse(0.07f, 0.07f, 8), arms, {0, 0, 1}), "iron");
  for (const float side : {-1.0f, 1.0f}) {
    // A fluke: a flat spade at the end of each arm, pointing up and out.
    const float a = 3.1415927f * (side < 0 ? 0.85f : 0.15f);
    const Vector3 tip{0.85f * std::cos(a), 0.92f - 0.85f * std::sin(a), 0};
    Solid fluke = Prism({{0, 0.32f}, {0.16f, 0.02f}, {0.05f, -0.12f}, {-0.05f, -0.12f}, {-0.16f, 0.02f}}, 0.05f);
    fluke.Transform([&](Vector3 p) { return RotateZ(p, side * -40.0f) + tip; });
    m.Add(std::move(fluke), "iron");
  }
  return m;
}

Model Barrel(uint32_t) {
  Model m;
  // A cask 0.9 high standing on y = 0: a bulging body of staves and three iron hoops round it.
  m.Add(Lathe({{0, 0}, {0.3f, 0}, {0.335f, 0.12f}, {0.36f, 0.3f}, {0.365f, 0.45f}, {0.36f, 0.6f}, {0.335f, 0.78f},
               {0.3f, 0.9f}, {0, 0.9f}},
              12, false),
        "wood");
  for (const auto& [y, r] : {std::pair{0.1f, 0.34f}, std::pair{0.45f, 0.38f}, std::pair{0.8f, 0.34f}})
    m.Add(Lathe({{0, y - 0.03f}, {r, y - 0.03f}, {r, y + 0.03f}, {0, y + 0.03f}}, 12, true), "iron");
  return m;
}

Model Hands(uint32_t) {
  Model m;
  // A handlebar across x with a gloved fist on each grip; the jet's hands turn it.
  std::vector<SweepStation> bar{{{-0.45f, 0, 0}}, {{0.45f, 0, 0}}};
  m.Add(Sweep(Ellipse(0.025f, 0.025f, 10), bar, {0, 1, 0}), "bar");
  for (const float side : {-1.0f, 1.0f}) {
    Solid fist = DisplacedSphere(1.0f, 12, 8, [](Vector3) { return 1.0f; });
    fist.Transform([side](Vector3 p) { return Vector3{p.x * 0.07f + side * 0.36f, p.y * 0.06f, p.z * 0.09f - 0.01f}; });
    m.Add(std::move(fist), "glove");
  }
  return m;
}

}  // namespace

const std::vector<ModelRecipe>& Recipes() {
  static const std::vector<ModelRecipe> recipes{
      {"jet.obj", "the player's underwater jet: hull, canopy, two side thrusters, fins; nose along +z", 0, 2000, Jet},
      {"coin.obj", "coin pick-up: a thin upright disc with a raised rim, facing along z", 0, 500, Coin},
      {"oxygen-tank.obj", "oxygen pick-up: a capsule tank with a valve on top", 0, 500, OxygenTank},
      {"magnet.obj", "magnet pick-up: a horseshoe open at the bottom, with its poles apart", 0, 500, Magnet},
      {"boost.obj", "boost pick-up: two chevrons pointing up", 0, 500, Boost},
      {"rock-a.obj", "sea-floor rock, round", 0x20C1, 800, RockA},
      {"rock-b.obj", "sea-floor rock, tall", 0x20C2, 800, RockB},
      {"rock-c.obj", "sea-floor rock, flat slab", 0x20C3, 800, RockC},
      {"plant.obj", "a tuft of five curved blades rooted at y = 0 (swayed by height)", 0, 800, Plant},
      {"fish.obj", "a small fish: body, forked tail, dorsal fin; nose along +z", 0, 500, Fish},
      {"obstacle-boulder.obj", "track obstacle: a coral-crusted boulder standing on y = 0", 0xB01D, 1500, Boulder},
      {"sky-sphere.obj", "360-degree backdrop: an inward-facing sphere of radius 1, equirectangular UVs", 0, 3000, SkySphere},
      {"effect-sphere.obj", "the oxygen-alert pulse around the camera: an inward-facing sphere of radius 1", 0, 600, EffectSphere},
      {"arch.obj", "track obstacle: a stone arch 10.2 wide and 10.1 high standing on y = 0", 0, 500, Arch},
      {"pillar.obj", "track obstacle: a column 9 high with a flared foot standing on y = 0", 0, 400, Pillar},
      {"reef-block.obj", "track obstacle: a unit block with bevelled edges, scaled into walls and beams", 0, 100, ReefBlock},
      {"kelp-strand.obj", "a kelp ribbon 8 high rooted at y = 0 (swayed by height)", 0, 400, KelpStrand},
      {"wreck-hull.obj", "a sunken wooden ship 10 long and 3.1 high, bow along +z: hull, bulwarks, deckhouse", 0, 1000,
       WreckHull},
      {"wreck-mast.obj", "track obstacle: a broken mast 9 long along +y with a cross spar", 0, 200, WreckMast},
      {"hands.obj", "the pilot's hands on the jet's handlebar, across x", 0, 600, Hands},
      {"jellyfish.obj", "a glowing jellyfish: bell, four mouth arms, eight trailing tentacles; rim at y = 0", 0, 1500,
       Jellyfish},
      {"anchor.obj", "a stocked ship's anchor 2.44 high on its crown at y = 0: shank, ring, wooden stock, two fluked arms",
       0, 600, Anchor},
      {"barrel.obj", "a cask 0.9 high standing on y = 0: a bulging body of staves, three iron hoops", 0, 500, Barrel},
  };
  return recipes;
}

const ModelRecipe* FindRecipe(const std::string& file) {
  for (const ModelRecipe& r : Recipes())
    if (r.file == file || r.file == file + ".obj") return &r;
  return nullptr;
}

std::string BuildObj(const ModelRecipe& recipe) {
  const Model model = recipe.build(recipe.seed);
  char seed[16];
  std::snprintf(seed, sizeof seed, "0x%X", recipe.seed);
  return model.ToObj(recipe.file + " by meshgen (seed " + seed + "): " + recipe.purpose);
}

}  // namespace engine::meshgen
