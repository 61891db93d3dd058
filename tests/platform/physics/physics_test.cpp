// Ray queries through the Physics front: nearest hit, masks, distance, triggers.
#include "platform/engine/physics/physics.h"

#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/sphere_collider.h"
#include "tests/support/scene_ref.h"

using namespace engine;

namespace {

// Along +z from the origin: a sphere at z 10 (r 1), a box at z 5 (size 1), a trigger box at z 3.
class RaycastTest : public ::testing::Test {
 protected:
  // The near faces seen from the origin are at z = 2.5 for the trigger, 4.5 for the box and 9 for
  // the sphere. The distances expected in the tests follow from these.
  void SetUp() override {
    sphere = GameObject::Create("sphere");
    sphere->transform()->set_position({0, 0, 10});
    sphere->AddComponent<SphereCollider>()->radius = 1;
    box = GameObject::Create("box");
    box->transform()->set_position({0, 0, 5});
    box->AddComponent<BoxCollider>();
    trigger = GameObject::Create("trigger");
    trigger->transform()->set_position({0, 0, 3});
    trigger->AddComponent<BoxCollider>()->isTrigger = true;
  }
  static std::string NameOf(const RaycastHit& h) { return h.collider ? h.collider->name() : "-"; }
  // Turns a query into one string, with "-" for a miss, so that a table can list hits and misses
  // alike.
  static std::string First(Vector3 origin, Vector3 dir, float maxDistance, uint32_t mask, QueryTriggerInteraction q) {
    RaycastHit hit;
    return Physics::Raycast(origin, dir, hit, maxDistance, mask, q) ? NameOf(hit) : "-";
  }

  Engine engine;
  veyra_test::SceneRef<GameObject> sphere{"sphere"}, box{"box"}, trigger{"trigger"};
};

constexpr float INF = Physics::INFINITE_DISTANCE;
constexpr uint32_t ALL = Physics::DEFAULT_RAYCAST_LAYERS;
constexpr auto COLLIDE = QueryTriggerInteraction::Collide;
constexpr auto IGNORE = QueryTriggerInteraction::Ignore;

}  // namespace

// The trigger's face is at 3 - 0.5 = 2.5, and the normal points back along the ray, towards its
// origin.
TEST_F(RaycastTest, NearestHitWithPointNormalAndDistance) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(NameOf(hit), "trigger") << "triggers are hit by default";
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);
  EXPECT_EQ(hit.point, (Vector3{0, 0, 2.5f}));
  EXPECT_EQ(hit.normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(hit.transform(), trigger->transform());

  ASSERT_TRUE(Physics::Raycast(Ray({0, 0.5f, 20}, {0, 0, -1}), hit));  // from the far side, off centre
  EXPECT_EQ(NameOf(hit), "sphere");
  // The ray passes 0.5 above the centre of a sphere of radius 1, so it meets the surface sqrt(1 -
  // 0.25) = 0.866 before the centre plane: 10 - 0.866 = 9.134. The normal's y is that offset over
  // the radius, 0.5.
  EXPECT_NEAR(hit.distance, 10 - std::sqrt(0.75f), 1e-5f);
  EXPECT_NEAR(hit.normal.y, 0.5f, 1e-5f);
}

// Each filter removes candidates before the nearest is chosen, so masking out the box reveals the
// sphere behind it. The distance limit is inclusive: 4.5 reaches the box's face and 4.4 does not.
TEST_F(RaycastTest, MaskDistanceAndTriggersChooseWhatIsHit) {
  box->layer = 9;
  struct Case {
    const char* name;
    float maxDistance;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;
  };
  const Case cases[] = {
      {"everything", INF, ALL, COLLIDE, "trigger"},
      {"triggers ignored", INF, ALL, IGNORE, "box"},
      {"box layer masked out", INF, ALL & ~(1u << 9), IGNORE, "sphere"},
      {"only the box layer", INF, 1u << 9, COLLIDE, "box"},
      {"short of the box", 4.4f, ALL, IGNORE, "-"},
      {"just reaching the box", 4.5f, ALL, IGNORE, "box"},
      {"nothing in the mask", INF, 0, COLLIDE, "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(First({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), c.expected) << c.name;

  // The global switch is read only for UseGlobal; a query that names Collide or Ignore is not
  // affected by it.
  Physics::set_queriesHitTriggers(false);
  EXPECT_EQ(First({0, 0, 0}, {0, 0, 1}, INF, ALL, QueryTriggerInteraction::UseGlobal), "box");
  EXPECT_EQ(First({0, 0, 0}, {0, 0, 1}, INF, ALL, COLLIDE), "trigger") << "an explicit flag wins";
}

// The default mask leaves this layer out, so a plain query passes through the trigger to the box.
// A mask with every layer set finds it again.
TEST_F(RaycastTest, IgnoreRaycastLayerIsSkippedUnlessAskedFor) {
  trigger->layer = Physics::IGNORE_RAYCAST_LAYER;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(NameOf(hit), "box");
  EXPECT_EQ(First({0, 0, 0}, {0, 0, 1}, INF, LayerMask::Everything().value, COLLIDE), "trigger");
}

// Each switch takes away the nearest object left, by a different route. No step runs in between,
// so a query must look at the current state and not at that of the last frame.
TEST_F(RaycastTest, SwitchedOffCollidersAreNotHit) {
  trigger->GetComponent<Collider>()->set_enabled(false);
  EXPECT_EQ(First({0, 0, 0}, {0, 0, 1}, INF, ALL, COLLIDE), "box");
  box->AddComponent<Rigidbody>()->detectCollisions = false;
  EXPECT_EQ(First({0, 0, 0}, {0, 0, 1}, INF, ALL, COLLIDE), "sphere");
  sphere->SetActive(false);
  EXPECT_EQ(First({0, 0, 0}, {0, 0, 1}, INF, ALL, COLLIDE), "-");
}

// Seen from z = 20 the faces are 9, 14.5 and 16.5 away, the reverse of the order in which the
// objects were created past the sphere. A limit of 12 keeps the sphere alone, and ignoring
// triggers leaves two.
TEST_F(RaycastTest, RaycastAllReturnsEveryHitNearestFirst) {
  std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 20}, {0, 0, -1});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(NameOf(hits[0]), "sphere");
  EXPECT_EQ(NameOf(hits[1]), "box");
  EXPECT_EQ(NameOf(hits[2]), "trigger");
  EXPECT_FLOAT_EQ(hits[2].distance, 16.5f);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 20}, {0, 0, -1}, 12).size(), 1u);
  EXPECT_EQ(Physics::RaycastAll({0, 0, 20}, {0, 0, -1}, INF, ALL, IGNORE).size(), 2u);
}

// Turned 45 degrees, the box covers |x| + |y| up to 1.41. The point (1.3, 0) is inside, while
// (0.9, 0.9) adds up to 1.8 and is outside.
TEST_F(RaycastTest, RotatedAndScaledBoxesAreHitWhereTheyAre) {
  box->transform()->set_localEulerAngles({0, 0, 45});  // a diamond seen along z
  box->transform()->set_localScale({2, 2, 2});
  // Half size 1 turned 45 degrees: the corners reach sqrt 2 = 1.41 along x and y...
  EXPECT_EQ(First({1.3f, 0, 0}, {0, 0, 1}, INF, ALL, IGNORE), "box");
  // ...but (0.9, 0.9) is outside the diamond, though inside its axis-aligned bounds.
  EXPECT_EQ(First({0.9f, 0.9f, 0}, {0, 0, 1}, INF, ALL, IGNORE), "-");
  RaycastHit hit;
  // The ray runs along x at the box's own height and depth, so it meets the corner at x = 1.41
  // after 3.59 units. No step has run since the turn, so the query has to read the current
  // Transform.
  ASSERT_TRUE(Physics::Raycast({5, 0, 5}, {-1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f) << "meets the diamond's corner";
}

// A direction of no length and a negative limit are plain misses, not errors. From the sphere's
// centre its far side is not reported, and the other two objects lie behind the ray. One `hit`
// serves all three calls, so the last check covers each of them.
TEST_F(RaycastTest, DegenerateRaysHitNothing) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1));
  EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, hit, INF, ALL, IGNORE)) << "starting inside the sphere";
  EXPECT_EQ(hit.collider, nullptr) << "a miss leaves the hit alone";
}
