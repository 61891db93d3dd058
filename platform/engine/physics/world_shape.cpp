#include "platform/engine/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Touching shapes count as overlapping; a little slack keeps float round-off on our side.
constexpr float SLACK = 1e-5f;

bool SweptSphereSphere(const WorldShape& a, const WorldShape& b, Vector3 motion) {
  Vector3 p = b.center - a.center;
  float r = a.radius + b.radius;
  float r2 = r * r * (1 + SLACK) + SLACK;
  float mm = Vector3::Dot(motion, motion);
  float t = mm > 0 ? Mathf::Clamp01(-Vector3::Dot(p, motion) / mm) : 0.0f;
  return (p + motion * t).SqrMagnitude() <= r2;
}

// Squared distance from the moving point a + b t (box-local) to a box of half size h is a
// convex, piecewise quadratic function of t; its pieces change where a coordinate crosses
// a face plane (at most six times), so its minimum over 0..1 is found exactly piece by piece.
bool SweptSphereBox(const WorldShape& box, const WorldShape& sphere, Vector3 motion) {
  Vector3 rel = sphere.center - box.center;
  float a[3], b[3], h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  for (int i = 0; i < 3; ++i) {
    a[i] = Vector3::Dot(box.axis[i], rel);
    b[i] = Vector3::Dot(box.axis[i], motion);
  }
  float r2 = sphere.radius * sphere.radius * (1 + SLACK) + SLACK;

  float breaks[8];
  int n = 0;
  breaks[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (b[i] == 0) continue;
    for (float face : {h[i], -h[i]}) {
      float t = (face - a[i]) / b[i];
      if (t > 0 && t < 1) breaks[n++] = t;
    }
  }
  breaks[n++] = 1;
  for (int i = 1; i < n; ++i)  // at most eight values
    for (int j = i; j > 0 && breaks[j - 1] > breaks[j]; --j) std::swap(breaks[j - 1], breaks[j]);

  for (int k = 0; k + 1 < n; ++k) {
    float t0 = breaks[k], t1 = breaks[k + 1];
    float mid = 0.5f * (t0 + t1);
    float uv = 0, vv = 0;
    float u[3], v[3];
    bool active[3];
    for (int i = 0; i < 3; ++i) {
      float p = a[i] + b[i] * mid;
      active[i] = std::fabs(p) > h[i];
      float s = p < 0 ? -1.0f : 1.0f;
      u[i] = s * a[i] - h[i];
      v[i] = s * b[i];
      if (active[i]) {
        uv += u[i] * v[i];
        vv += v[i] * v[i];
      }
    }
    float t = vv > 0 ? std::clamp(-uv / vv, t0, t1) : t0;
    float d2 = 0;
    for (int i = 0; i < 3; ++i)
      if (active[i]) {
        float e = u[i] + v[i] * t;
        d2 += e * e;
      }
    if (d2 <= r2) return true;
  }
  return false;
}

float BoxRadius(const WorldShape& s, Vector3 l) {
  return s.halfExtents.x * std::fabs(Vector3::Dot(l, s.axis[0])) +
         s.halfExtents.y * std::fabs(Vector3::Dot(l, s.axis[1])) +
         s.halfExtents.z * std::fabs(Vector3::Dot(l, s.axis[2]));
}

// Separating axes with motion: the Minkowski difference of two boxes is bounded by the
// 15 axes (faces of each, cross products of edges); on each, the projections overlap over
// a time interval, and the boxes meet when all intervals share a time in 0..1.
bool SweptBoxBox(const WorldShape& a, const WorldShape& b, Vector3 motion) {
  Vector3 d = b.center - a.center;
  float tEnter = 0, tExit = 1;
  auto axisTest = [&](Vector3 l) {
    float c = Vector3::Dot(l, d);
    float v = Vector3::Dot(l, motion);
    float r = BoxRadius(a, l) + BoxRadius(b, l);
    r += r * SLACK + SLACK * std::sqrt(l.SqrMagnitude());
    if (std::fabs(v) <= 1e-12f) return std::fabs(c) <= r;
    float t0 = (-r - c) / v, t1 = (r - c) / v;
    if (t0 > t1) std::swap(t0, t1);
    tEnter = std::max(tEnter, t0);
    tExit = std::min(tExit, t1);
    return tEnter <= tExit;
  };
  for (int i = 0; i < 3; ++i)
    if (!axisTest(a.axis[i]) || !axisTest(b.axis[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vector3 l = Vector3::Cross(a.axis[i], b.axis[j]);
      if (l.SqrMagnitude() < 1e-10f) continue;  // parallel edges: the face axes decide
      if (!axisTest(l)) return false;
    }
  return true;
}

bool RaySphere(const WorldShape& s, Vector3 o, Vector3 dir, float maxDistance, float& distance, Vector3& normal) {
  Vector3 m = o - s.center;
  float c = m.SqrMagnitude() - s.radius * s.radius;
  if (c < 0) return false;  // starts inside
  float b = Vector3::Dot(m, dir);
  if (b > 0) return false;  // pointing away
  float disc = b * b - c;
  if (disc < 0) return false;
  float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return false;
  distance = t;
  normal = s.radius > 0 ? ((o + dir * t) - s.center).Normalized() : -dir;
  return true;
}

bool RayBox(const WorldShape& s, Vector3 o, Vector3 dir, float maxDistance, float& distance, Vector3& normal) {
  Vector3 m = o - s.center;
  float h[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
  float tMin = -std::numeric_limits<float>::infinity(), tMax = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 1;
  for (int i = 0; i < 3; ++i) {
    float p = Vector3::Dot(s.axis[i], m);
    float d = Vector3::Dot(s.axis[i], dir);
    if (std::fabs(d) < 1e-12f) {
      if (std::fabs(p) > h[i]) return false;
      continue;
    }
    float t0 = (-h[i] - p) / d, t1 = (h[i] - p) / d;
    float sign = -1;  // entering through the -h face
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1;
    }
    if (t0 > tMin) {
      tMin = t0;
      enterAxis = i;
      enterSign = sign;
    }
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return false;
  }
  if (enterAxis < 0 || tMin < 0) return false;  // starts inside (or the box is behind)
  if (tMin > maxDistance) return false;
  distance = tMin;
  normal = s.axis[enterAxis] * enterSign;
  return true;
}

}  // namespace

Aabb WorldShape::Bounds() const {
  Vector3 e;
  if (kind == Kind::Sphere) {
    e = {radius, radius, radius};
  } else {
    // Extent of an oriented box on a world axis: sum of |axis component| * half size.
    e.x = std::fabs(axis[0].x) * halfExtents.x + std::fabs(axis[1].x) * halfExtents.y + std::fabs(axis[2].x) * halfExtents.z;
    e.y = std::fabs(axis[0].y) * halfExtents.x + std::fabs(axis[1].y) * halfExtents.y + std::fabs(axis[2].y) * halfExtents.z;
    e.z = std::fabs(axis[0].z) * halfExtents.x + std::fabs(axis[1].z) * halfExtents.y + std::fabs(axis[2].z) * halfExtents.z;
  }
  return {center - e, center + e};
}

bool SweptOverlap(const WorldShape& a, const WorldShape& b, Vector3 motion) {
  using K = WorldShape::Kind;
  if (a.kind == K::Sphere && b.kind == K::Sphere) return SweptSphereSphere(a, b, motion);
  if (a.kind == K::Box && b.kind == K::Box) return SweptBoxBox(a, b, motion);
  if (a.kind == K::Box) return SweptSphereBox(a, b, motion);
  return SweptSphereBox(b, a, -motion);  // the sphere moving by m past the box = the box moving by -m
}

bool RayIntersect(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                  Vector3& normal) {
  if (s.kind == WorldShape::Kind::Sphere) return RaySphere(s, origin, direction, maxDistance, distance, normal);
  return RayBox(s, origin, direction, maxDistance, distance, normal);
}

}  // namespace engine
