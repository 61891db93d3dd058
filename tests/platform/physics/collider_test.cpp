// Colliders in the world: shape from the Transform, bounds, registration.
#include "platform/engine/physics/collider.h"

#include <gtest/gtest.h>

#include <functional>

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

// The kept world shape is made anew after every kind of change it depends on: the object's
// own pose, a parent's or a grandparent's, a new parent, the collider's own fields. Each
// step changes one thing and compares the kept shape with one made from scratch.
TEST(Collider, KeptShapeFollowsEveryChangeItDependsOn) {
  Engine engine;
  GameObject* grand = GameObject::Create("grand");
  GameObject* parent = GameObject::Create("parent", grand);
  GameObject* other = GameObject::Create("other");
  other->transform()->set_position({0, 50, 0});
  GameObject* child = GameObject::Create("child", parent);
  child->transform()->set_localPosition({1, 0, 0});
  auto* box = child->AddComponent<BoxCollider>();
  auto* sphere = child->AddComponent<SphereCollider>();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"nothing", [] {}},
      {"own position", [&] { child->transform()->set_localPosition({2, 0, 0}); }},
      {"own rotation", [&] { child->transform()->Rotate({0, 30, 0}); }},
      {"own scale", [&] { child->transform()->set_localScale({1, 2, 1}); }},
      {"parent moves", [&] { parent->transform()->set_position({0, 0, 7}); }},
      {"parent turns", [&] { parent->transform()->set_localEulerAngles({0, 90, 0}); }},
      {"grandparent moves", [&] { grand->transform()->Translate({3, 0, 0}); }},
      {"grandparent scales", [&] { grand->transform()->set_localScale({2, 2, 2}); }},
      {"new parent", [&] { child->transform()->SetParent(other->transform(), false); }},
      {"new parent moves", [&] { other->transform()->set_position({0, -5, 0}); }},
      {"box size and centre", [&] {
         box->size = {4, 1, 1};
         box->center = {0, 1, 0};
       }},
      {"sphere radius", [&] { sphere->radius = 3; }},
      {"back to the root", [&] { child->transform()->SetParent(nullptr); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    (void)box->WorldShapeNow();  // kept from before the change
    (void)sphere->WorldShapeNow();
    step.change();
    const WorldShape b = box->WorldShapeNow(), bNew = box->ComputeWorldShape();
    ExpectNear(b.center, bNew.center, "box centre");
    ExpectNear(b.halfExtents, bNew.halfExtents, "box half size");
    ExpectNear(b.axis[0], bNew.axis[0], "box x axis");
    ExpectNear(b.axis[2], bNew.axis[2], "box z axis");
    const WorldShape s = sphere->WorldShapeNow(), sNew = sphere->ComputeWorldShape();
    ExpectNear(s.center, sNew.center, "sphere centre");
    EXPECT_NEAR(s.radius, sNew.radius, 1e-5f) << "sphere radius";
    ExpectNear(box->bounds().center, child->transform()->TransformPoint(box->center), "bounds follow");
  }
}

// A trigger on a child meets another collider when only its parent moves it there.
TEST(Collider, ATriggerMovedByItsParentMeetsWhatItReaches) {
  Engine engine;
  struct Counter : Behaviour {
    int entered = 0;
    void OnTriggerEnter(Collider&) override { ++entered; }
  };
  GameObject* carrier = GameObject::Create("carrier");
  GameObject* probe = GameObject::Create("probe", carrier);
  probe->AddComponent<SphereCollider>()->isTrigger = true;
  auto* heard = probe->AddComponent<Counter>();
  GameObject* wall = GameObject::Create("wall");
  wall->transform()->set_position({0, 0, 20});
  wall->AddComponent<BoxCollider>();
  engine.Run(3);
  EXPECT_EQ(heard->entered, 0);
  carrier->transform()->set_position({0, 0, 20});
  engine.Run(2);
  EXPECT_EQ(heard->entered, 1) << "the pass placed the trigger where its parent took it";
  EXPECT_NEAR(probe->GetComponent<SphereCollider>()->bounds().center.z, 20, 1e-4f);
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
