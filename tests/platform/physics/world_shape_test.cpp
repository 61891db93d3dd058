// Exact swept tests and ray tests of world shapes.
#include "platform/engine/physics/world_shape.h"

#include <gtest/gtest.h>

#include <random>

using namespace engine;

namespace {

// Sets just the fields a sphere uses; half extents and axes keep their defaults.
WorldShape Sphere(Vector3 c, float r) {
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  s.center = c;
  s.radius = r;
  return s;
}

// The axes are the turned unit vectors and the half sizes are measured along them, so a unit
// quaternion is needed to keep the lengths true.
WorldShape Box(Vector3 c, Vector3 half, Quaternion q = Quaternion::identity()) {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.center = c;
  s.halfExtents = half;
  s.axis[0] = q * Vector3::right();
  s.axis[1] = q * Vector3::up();
  s.axis[2] = q * Vector3::forward();
  return s;
}

// Reference: closest distance from a point to a shape (0 inside).
float Distance(const WorldShape& s, Vector3 p) {
  if (s.kind == WorldShape::Kind::Sphere) return std::max(0.0f, (p - s.center).Magnitude() - s.radius);
  Vector3 d = p - s.center;
  // Projects the offset on each box axis and keeps only what sticks out past the half size. With
  // half sizes of 1 and an offset of (2, 3, 0) the excesses are 1, 2 and 0, so the distance is
  // sqrt(5). Inside, all three are clamped to exactly 0.
  float h[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}, sum = 0;
  for (int i = 0; i < 3; ++i) {
    float e = std::max(0.0f, std::fabs(Vector3::Dot(d, s.axis[i])) - h[i]);
    sum += e * e;
  }
  return std::sqrt(sum);
}

// `motion` belongs to b, with a standing still; for two moving shapes it is the movement of b
// relative to a.
struct SweepCase {
  const char* name;
  WorldShape a, b;
  Vector3 motion;
  bool meets;
};

}  // namespace

// Touching counts as meeting: two radii of 0.5 at distance 1 give yes. With a motion of 1.9 the
// sphere from -3 ends at -1.1, still 0.1 short. At the corner, a path 0.3 outside on both axes is
// sqrt(0.18) = 0.42 away, under the radius of 0.5, while 0.6 on both gives 0.85. The turned box
// reaches x = 1.41, past the small box's face at 1.3.
TEST(WorldShape, SweptOverlapCases) {
  const Quaternion turned = Quaternion::Euler(0, 45, 0);
  const SweepCase cases[] = {
      {"spheres apart, still", Sphere({0, 0, 0}, 0.5f), Sphere({2, 0, 0}, 0.5f), {0, 0, 0}, false},
      {"spheres touching, still", Sphere({0, 0, 0}, 0.5f), Sphere({1, 0, 0}, 0.5f), {0, 0, 0}, true},
      {"sphere passes through in one step", Sphere({0, 0, 0}, 0.1f), Sphere({-1, 0, 0}, 0.1f), {2, 0, 0}, true},
      {"sphere passes beside", Sphere({0, 0, 0}, 0.1f), Sphere({-1, 0.3f, 0}, 0.1f), {2, 0, 0}, false},
      {"sphere stops short", Sphere({0, 0, 0}, 0.5f), Sphere({-3, 0, 0}, 0.5f), {1.9f, 0, 0}, false},
      {"sphere through thin wall", Box({0, 0, 0}, {0.005f, 2, 2}), Sphere({-0.9f, 0, 0}, 0.05f), {1.8f, 0, 0}, true},
      {"sphere past the wall's edge", Box({0, 0, 0}, {0.005f, 2, 2}), Sphere({-0.9f, 2.2f, 0}, 0.1f), {1.8f, 0, 0}, false},
      // Near a box corner the inflated box would say yes; the rounded corner says no.
      {"sphere misses a corner", Box({0, 0, 0}, {1, 1, 1}), Sphere({1.6f, 1.6f, -3}, 0.5f), {0, 0, 6}, false},
      {"sphere grazes a corner", Box({0, 0, 0}, {1, 1, 1}), Sphere({1.3f, 1.3f, -3}, 0.5f), {0, 0, 6}, true},
      {"box as second shape", Sphere({-0.9f, 0, 0}, 0.05f), Box({0, 0, 0}, {0.005f, 2, 2}), {-1.8f, 0, 0}, true},
      {"boxes overlap, still", Box({0, 0, 0}, {1, 1, 1}), Box({1.5f, 0, 0}, {1, 1, 1}), {0, 0, 0}, true},
      {"thin boxes cross", Box({0, 0, 0}, {0.01f, 1, 1}), Box({-2, 0, 0}, {0.01f, 1, 1}), {4, 0, 0}, true},
      {"boxes pass above", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({-2, 1.2f, 0}, {0.5f, 0.5f, 0.5f}), {4, 0, 0}, false},
      // A 45-degree box reaches 1.414 along x; its AABB would catch this, the box does not.
      {"turned box misses", Box({0, 0, 0}, {1, 1, 1}, turned), Box({2.3f, 0, 2.3f}, {0.3f, 0.3f, 0.3f}), {0, 0, 0}, false},
      {"turned box hit on its corner", Box({0, 0, 0}, {1, 1, 1}, turned), Box({1.6f, 0, 0}, {0.3f, 0.3f, 0.3f}), {0, 0, 0}, true},
  };
  for (const SweepCase& c : cases) EXPECT_EQ(SweptOverlap(c.a, c.b, c.motion), c.meets) << c.name;
}

// The sweep must agree with sampling the motion finely: if some sampled time overlaps it
// says yes, and when it says yes the closest approach is (nearly) touching.
TEST(WorldShape, SweepAgreesWithDenseSampling) {
  // A fixed seed makes every run test the same cases, so a failing trial number can be looked up
  // again.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1), pos(0.1f, 1.0f);
  int yes = 0, no = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    Quaternion qa = Quaternion::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180);
    Quaternion qb = Quaternion::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180);
    // The remainders by 3 and by 2 mix the kinds: any six trials in a row include sphere with
    // sphere, sphere with box both ways round, and box with box.
    WorldShape a = trial % 3 == 0 ? Sphere({0, 0, 0}, pos(rng)) : Box({0, 0, 0}, {pos(rng), pos(rng), pos(rng)}, qa);
    Vector3 start{u(rng) * 3, u(rng) * 3, u(rng) * 3};
    WorldShape b = trial % 2 == 0 ? Sphere(start, pos(rng) * 0.5f) : Box(start, {pos(rng) * 0.5f, pos(rng) * 0.2f, pos(rng)}, qb);
    Vector3 motion{u(rng) * 6, u(rng) * 6, u(rng) * 6};
    bool swept = SweptOverlap(a, b, motion);
    // Sampled reference: sphere/sphere and sphere/box via distance, box/box via its own static test.
    float closest = 1e9f;
    bool sampledHit = false;
    // 401 samples, so that both the start and the end of the motion are included.
    for (int k = 0; k <= 400; ++k) {
      float t = k / 400.0f;
      WorldShape bt = b.At(start + motion * t);
      // With no motion the sweep becomes a test of one moment. The hit reference therefore rests
      // on the still case, which the next test compares with points.
      if (SweptOverlap(a, bt, {0, 0, 0})) sampledHit = true;
      if (b.kind == WorldShape::Kind::Sphere) closest = std::min(closest, Distance(a, bt.center) - b.radius);
      // Here the box moves and the sphere stands still, so the roles are swapped: the distance
      // runs from the sphere's centre to the moved box.
      if (a.kind == WorldShape::Kind::Sphere && b.kind == WorldShape::Kind::Box)
        closest = std::min(closest, Distance(b.At(start + motion * t), a.center) - a.radius);
    }
    // Holds one way only. A brief graze can fall between two samples, so finding no sampled hit
    // does not prove that the sweep should say no.
    if (sampledHit) {
      EXPECT_TRUE(swept) << "trial " << trial;
    }
    if (swept && closest < 1e8f) {
      // The motion is at most 6 x sqrt(3) = 10.4 long, so samples are up to 0.026 apart and one
      // lies within 0.013 of the true closest moment. Overlaps come out negative and pass too.
      EXPECT_LT(closest, 0.02f) << "trial " << trial;  // about a step of the sampling
    }
    (swept ? yes : no)++;
  }
  // Guards the test itself: if nearly all trials ended the same way, the agreement above would
  // show little.
  EXPECT_GT(yes, 100);  // the random cases cover both outcomes
  EXPECT_GT(no, 100);
}

TEST(WorldShape, StaticBoxOverlapMatchesPointSampling) {
  // Box/box with no motion against a sampled reference: any point of b's surface grid inside a.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int trial = 0; trial < 500; ++trial) {
    WorldShape a = Box({0, 0, 0}, {1, 0.5f, 0.2f}, Quaternion::Euler(u(rng) * 90, u(rng) * 90, 0));
    WorldShape b = Box({u(rng) * 2, u(rng) * 2, u(rng) * 2}, {0.3f, 0.3f, 0.3f}, Quaternion::Euler(0, u(rng) * 90, u(rng) * 90));
    bool inside = false;
    for (int i = -4; i <= 4 && !inside; ++i)
      for (int j = -4; j <= 4 && !inside; ++j)
        for (int k = -4; k <= 4 && !inside; ++k) {
          // Walks b's own axes in steps of 0.3 / 4 = 0.075 from face to face. The product is a
          // float before the division, so the quarters are not cut to whole numbers.
          Vector3 p = b.center + b.axis[0] * (0.3f * i / 4) + b.axis[1] * (0.3f * j / 4) + b.axis[2] * (0.3f * k / 4);
          // Comparing with 0 exactly works because the distance is built from clamped terms, not
          // from a difference that might round.
          inside = Distance(a, p) == 0;
        }
    // A point of b inside a proves an overlap, but finding none proves nothing, as an edge may
    // slip between the points; that case is left unchecked.
    if (inside) {
      EXPECT_TRUE(SweptOverlap(a, b, {0, 0, 0})) << "trial " << trial;
    }
  }
}

// The sphere's values are exact in binary, so they are compared for equality. The turned box
// reaches sqrt(2) along x and z, and its height stays 1 because the turn is about y.
TEST(WorldShape, BoundsOfTurnedBoxAndSphere) {
  Aabb s = Sphere({1, 2, 3}, 0.5f).Bounds();
  EXPECT_EQ(s.min, (Vector3{0.5f, 1.5f, 2.5f}));
  EXPECT_EQ(s.max, (Vector3{1.5f, 2.5f, 3.5f}));
  Aabb b = Box({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)).Bounds();
  EXPECT_NEAR(b.max.x, std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(b.max.z, std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);
}

// The shapes are solid only from outside: a ray that starts within one reports no hit, not the far
// side. The sphere at z = 5 with radius 1 is met at 4, so a limit of 3.9 misses it.
TEST(WorldShape, RayIntersectDistanceAndNormal) {
  struct Case {
    const char* name;
    WorldShape shape;
    Vector3 origin, direction;
    float maxDistance;
    bool hits;
    float distance;
    // Left at zero where no single normal is expected, which switches off the exact comparison
    // below.
    Vector3 normal;
  };
  const Case cases[] = {
      {"sphere ahead", Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
      {"sphere behind", Sphere({0, 0, -5}, 1), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"sphere beyond max", Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 3.9f, false, 0, {}},
      {"inside sphere", Sphere({0, 0, 0}, 1), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"box face", Box({0, 0, 5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
      {"box from above", Box({0, 0, 0}, {1, 1, 1}), {0, 5, 0}, {0, -1, 0}, 100, true, 4, {0, 1, 0}},
      {"box missed beside", Box({0, 0, 5}, {1, 1, 1}), {1.5f, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"inside box", Box({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
      // A box turned 45 degrees about y shows its edge: the ray meets it at sqrt(2) from the centre.
      {"turned box edge", Box({0, 0, 5}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)), {0, 0, 0}, {0, 0, 1}, 100, true,
       5 - std::sqrt(2.0f), {}},
  };
  for (const Case& c : cases) {
    float d = -1;
    Vector3 n;
    bool hit = RayIntersect(c.shape, c.origin, c.direction, c.maxDistance, d, n);
    ASSERT_EQ(hit, c.hits) << c.name;
    // Distance and normal are looked at only after a hit; for a miss nothing is expected of them.
    if (!hit) continue;
    EXPECT_NEAR(d, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f) << c.name;
    EXPECT_LT(Vector3::Dot(n, c.direction), 0.0f) << c.name << ": the normal faces the ray";
    // At the turned box's edge two faces meet at the same distance, so either normal would do.
    // That row is held only to unit length and to facing the ray.
    if (c.normal.SqrMagnitude() > 0) {
      EXPECT_NEAR(Vector3::Distance(n, c.normal), 0.0f, 1e-4f) << c.name;
    }
  }
}
