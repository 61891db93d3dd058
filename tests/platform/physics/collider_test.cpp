// Colliders in the world: shape from the Transform, bounds, registration.
#include "platform/engine/physics/collider.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/sphere_collider.h"

using namespace engine;

namespace {

// Compares each component on its own with an absolute tolerance of 1e-4, so rounding from
// rotations passes; `what` tells which quantity failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

}  // namespace

// The parent turns, scales and moves the child: local x = 1 becomes 2 after scaling, then points
// to -z, so the child sits at (10, 0, -2) with a combined scale of (2, 6, 2).
TEST(Collider, ShapeFollowsPositionRotationAndLossyScale) {
  Engine engine;
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->set_localPosition({10, 0, 0});
  parent->transform()->set_localScale({2, 2, 2});
  parent->transform()->set_localEulerAngles({0, 90, 0});  // local +x turns to world -z
  GameObject* child = GameObject::Create("child", parent);
  child->transform()->set_localPosition({1, 0, 0});
  child->transform()->set_localScale({1, 3, 1});

  auto* sphere = child->AddComponent<SphereCollider>();
  sphere->center = {0, 1, 0};
  sphere->radius = 0.5f;
  WorldShape s = sphere->ComputeWorldShape();
  ExpectNear(s.center, child->transform()->TransformPoint({0, 1, 0}), "sphere centre through the hierarchy");
  EXPECT_NEAR(s.radius, 0.5f * 6, 1e-5f) << "radius scaled by the largest axis (2 x 3)";

  auto* box = child->AddComponent<BoxCollider>();
  box->size = {1, 1, 2};
  WorldShape b = box->ComputeWorldShape();
  ExpectNear(b.center, child->transform()->position(), "box centre");
  // Half of size (1, 1, 2) is (0.5, 0.5, 1); times the scale (2, 6, 2) that gives (1, 3, 2). A box
  // keeps a factor per axis, where the sphere takes the largest one.
  ExpectNear(b.halfExtents, {1, 3, 2}, "half size scaled per axis");
  ExpectNear(b.axis[0], child->transform()->right(), "box axes turn with the object");
  ExpectNear(b.axis[2], child->transform()->forward(), "box axes turn with the object");

  Bounds bounds = box->bounds();
  // Turned 90 degrees about y: the world x extent is the local z one.
  ExpectNear(bounds.extents, {2, 3, 1}, "bounds of the turned box");
  ExpectNear(bounds.center, child->transform()->position(), "bounds centre");
}

// The count is read right after each switch with no step between, so registration has to follow
// enabling and activation at once.
TEST(Collider, RegistersWhileEnabledOnAnActiveObject) {
  Engine engine;
  PhysicsSystem& ps = engine.System<PhysicsSystem>();
  GameObject* go = GameObject::Create("g");
  auto* c = go->AddComponent<BoxCollider>();
  EXPECT_EQ(c->FrameCallMask(), FrameCalls::NONE) << "colliders take no part in the frame passes";
  EXPECT_EQ(ps.ColliderCount(), 1u);
  c->set_enabled(false);
  EXPECT_EQ(ps.ColliderCount(), 0u);
  go->SetActive(false);
  c->set_enabled(true);
  EXPECT_EQ(ps.ColliderCount(), 0u) << "enabled on an inactive object: not yet";
  go->SetActive(true);
  EXPECT_EQ(ps.ColliderCount(), 1u);
  // Destroy is followed by a step before the count is read, unlike the switches above.
  Object::Destroy(go);
  engine.Step();
  EXPECT_EQ(ps.ColliderCount(), 0u);
}

// The second body is added after the first lookup, so an answer kept from that lookup would be
// stale: the search must notice a nearer body that arrives later.
TEST(Collider, AttachedRigidbodyIsTheNearestOnTheWayUp) {
  Engine engine;
  GameObject* root = GameObject::Create("root");
  auto* rootBody = root->AddComponent<Rigidbody>();
  GameObject* mid = GameObject::Create("mid", root);
  GameObject* leaf = GameObject::Create("leaf", mid);
  auto* c = leaf->AddComponent<SphereCollider>();
  EXPECT_EQ(c->attachedRigidbody(), rootBody);
  auto* midBody = mid->AddComponent<Rigidbody>();
  EXPECT_EQ(c->attachedRigidbody(), midBody);
  // With no body on the object or above it, the answer is null, which callers have to expect.
  EXPECT_EQ(GameObject::Create("alone")->AddComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}
