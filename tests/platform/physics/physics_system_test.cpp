// Trigger contacts: who is told, when, and how often.
#include "platform/engine/physics/physics_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/sphere_collider.h"

using namespace engine;

namespace {

// "receiver<-other@frame" for every OnTriggerEnter.
std::vector<std::string>* g_log = nullptr;

// Stands on both sides of a contact and turns each call into one line of text, so that a test can
// check receiver, partner, frame and order in a single comparison.
class Listener : public Behaviour {
 public:
  ENGINE_COMPONENT(Listener)
  std::function<void(Collider&)> onEnter;
  // The line is written before `onEnter` runs, because that callback may destroy `other`, after
  // which its name could no longer be read.
  void OnTriggerEnter(Collider& other) override {
    if (g_log) g_log->push_back(name() + "<-" + other.name() + "@" + std::to_string(Time::frameCount()));
    if (onEnter) onEnter(other);
  }
};

// Moves in Update. The contact pass of a step sees places left by the step before, so a move made
// in frame n shows up as a contact in frame n + 1.
class Mover : public Behaviour {
 public:
  ENGINE_COMPONENT(Mover)
  Vector3 velocity;  // units per second
  void Update() override { transform()->set_position(transform()->position() + velocity * Time::deltaTime()); }
};

// Owns an engine and a log for each test. Listeners reach the log through `g_log`, since they are
// created by type and get no reference to the fixture.
class TriggerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // Members are destroyed in reverse order, so `log` goes before `engine`. Clearing the pointer
  // first keeps a listener from writing to a dead vector during the engine's teardown.
  void TearDown() override { g_log = nullptr; }

  // Places the object in world space, even under a parent. Radius and trigger flag are set after
  // the collider is added, but before the next step looks for contacts.
  GameObject* Sphere(const std::string& name, Vector3 at, float radius, bool trigger, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_position(at);
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    go->AddComponent<Listener>();
    return go;
  }
  GameObject* Box(const std::string& name, Vector3 at, Vector3 size, bool trigger, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_position(at);
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    go->AddComponent<Listener>();
    return go;
  }
  // Copies and empties the log, so each expectation covers just what was heard since the previous
  // call; skipping a call would carry old lines into the next check.
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  PhysicsSystem& physics() { return engine.System<PhysicsSystem>(); }

  Engine engine;
  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

}  // namespace

// The radii add up to 1, so contact begins at x = 1 exactly, and touching counts. The step that
// sees x = 1 is the third, as each step checks before b moves on.
TEST_F(TriggerTest, EnterComesOnceOnBothSidesWhenContactBegins) {
  GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, true);
  GameObject* b = Sphere("b", {3, 0, 0}, 0.5f, false);
  b->AddComponent<Mover>()->velocity = {-60, 0, 0};  // one unit a frame
  engine.Step();  // frame 1: apart; b moves to x = 2
  engine.Step();  // frame 2: apart (gap 1); b moves to 1 (touching)
  EXPECT_TRUE(Take().empty());
  engine.Step();  // frame 3: the move of frame 2 is seen
  // The extra parentheses around the list keep its commas from being read as separate macro
  // arguments.
  EXPECT_EQ(Take(), (Lines{"a<-b@3", "b<-a@3"}));
  // Frame 3 has already moved b on to x = 0. At 0.1 a frame, the next five checks see 0 down to
  // -0.4, well inside the reach of 1.
  b->GetComponent<Mover>()->velocity = {-6, 0, 0};  // stays overlapping for a while
  engine.Run(5);
  EXPECT_TRUE(Take().empty()) << "no repeat while touching";
  EXPECT_EQ(physics().ContactCount(), 1u);
  (void)a;
}

// Object a carries three listeners, one from the helper and two added here, so it is told three
// times of the one contact, while b with its single listener is told once.
TEST_F(TriggerTest, EveryComponentOfBothObjectsIsTold) {
  GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, true);
  a->AddComponent<Listener>();
  auto* off = a->AddComponent<Listener>();
  off->set_enabled(false);  // disabled behaviours hear contacts too
  Sphere("b", {0.5f, 0, 0}, 0.5f, true);
  engine.Step();
  EXPECT_EQ(Take(), (Lines{"a<-b@1", "a<-b@1", "a<-b@1", "b<-a@1"}));
}

// The box's near face is at 0.8 - 0.5 = 0.3, inside the sphere's radius of 0.5. The shapes overlap
// in every row, so the trigger flags alone decide the result.
TEST_F(TriggerTest, AtLeastOneSideMustBeATrigger) {
  struct Case {
    bool aTrigger, bTrigger;
    bool enters;
  };
  for (Case c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
    GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, c.aTrigger);
    GameObject* b = Box("b", {0.8f, 0, 0}, {1, 1, 1}, c.bTrigger);
    engine.Step();
    EXPECT_EQ(Take().size(), c.enters ? 2u : 0u) << c.aTrigger << c.bTrigger;
    Object::Destroy(a);
    Object::Destroy(b);
    // Lets the destroyed pair leave the world before the next row creates objects in the same
    // places.
    engine.Step();
  }
}

// Three ways of switching a collider off must act alike: silence while off, one enter on each side
// when switched on, and a fresh enter after another off and on.
TEST_F(TriggerTest, SwitchedOffCollidersGiveNoContactsAndEnterWhenSwitchedOn) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> off, on;
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject* g) { g->GetComponent<Collider>()->set_enabled(false); },
       [](GameObject* g) { g->GetComponent<Collider>()->set_enabled(true); }},
      {"object inactive", [](GameObject* g) { g->SetActive(false); }, [](GameObject* g) { g->SetActive(true); }},
      {"detectCollisions off",
       [](GameObject* g) {
         // The body is added on the first call and reused on the second. The matching `on` uses
         // the body without a null check, so `off` has to run first.
         auto* rb = g->GetComponent<Rigidbody>();
         if (!rb) rb = g->AddComponent<Rigidbody>();
         rb->detectCollisions = false;
       },
       [](GameObject* g) { g->GetComponent<Rigidbody>()->detectCollisions = true; }},
  };
  for (const Case& c : cases) {
    GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, true);
    GameObject* b = Sphere("b", {0.5f, 0, 0}, 0.5f, false);
    c.off(b);
    engine.Run(3);
    EXPECT_TRUE(Take().empty()) << c.name;
    c.on(b);
    engine.Step();
    // The frame counter runs on from case to case, so the expected frame is read from the clock
    // and not written as a number.
    EXPECT_EQ(Take(), (Lines{"a<-b@" + std::to_string(Time::frameCount()), "b<-a@" + std::to_string(Time::frameCount())}))
        << c.name;
    // Off while touching ends the contact: on again is a new contact.
    c.off(b);
    // This step runs a contact pass while b is off, so the pair is dropped before b is switched on
    // again.
    engine.Step();
    c.on(b);
    engine.Step();
    EXPECT_EQ(Take().size(), 2u) << c.name;
    Object::Destroy(a);
    Object::Destroy(b);
    engine.Step();
  }
}

// a and c are 0.6 apart and a and b 0.5, both within the reach of 1, while b and c are 1.1 apart.
// That leaves a as the only possible partner of b.
TEST_F(TriggerTest, LayerMatrixDecidesWhichLayersMeet) {
  GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, true);
  GameObject* b = Sphere("b", {0.5f, 0, 0}, 0.5f, true);
  GameObject* c = Sphere("c", {-0.6f, 0, 0}, 0.5f, true);  // apart from b
  a->layer = 8;
  b->layer = 9;
  c->layer = 8;
  // Set as (9, 8) and asked for as (8, 9): one call must cover both orders, since either object of
  // a pair may come first.
  Physics::IgnoreLayerCollision(9, 8);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9)) << "the matrix is symmetric";
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  engine.Step();
  EXPECT_EQ(Take(), (Lines{"a<-c@1", "c<-a@1"}));
  // Passing false lets the layers meet again. a and c have been touching since frame 1, so only
  // the a and b pair is new in frame 2.
  Physics::IgnoreLayerCollision(8, 9, false);
  engine.Step();
  EXPECT_EQ(Take(), (Lines{"a<-b@2", "b<-a@2"}));
  b->layer = 10;  // moving to an ignored layer ends the contact
  Physics::IgnoreLayerCollision(10, 8);
  // Frame 3 sees b on an ignored layer and drops the contact. Without this step the return to
  // layer 9 would go unnoticed and frame 4 would have no enter to report.
  engine.Step();
  b->layer = 9;
  engine.Step();
  EXPECT_EQ(Take(), (Lines{"a<-b@4", "b<-a@4"}));

  Log::BeginCapture();
  // 32 is the first number past the valid range; the call must log an error and not reach for a
  // bit that a 32-bit mask lacks.
  Physics::IgnoreLayerCollision(3, 32);
  EXPECT_TRUE(Log::CapturedContains("layers must be 0..31", LogLevel::Error));
  Log::EndCapture();
}

// Crossing at 100 units a second at 60 frames a second moves 1.67 units a frame: far more
// than any of these shapes is thick.
TEST_F(TriggerTest, FastThinThingsDoNotTunnel) {
  // Each row sets up a mover and a target. The mover's checked places are -3, -1.33 and 0.33 at
  // 100 units a second, so a wall at x = 0 is stepped over and only a swept test can find it.
  struct Case {
    const char* name;
    bool sphereMover, sphereTarget;
    Vector3 moverSize, targetSize;  // box sizes, or x = radius
    Vector3 start, velocity, targetVelocity;
    bool meets;
  };
  const Case cases[] = {
      {"small sphere through a thin wall", true, false, {0.05f, 0, 0}, {0.01f, 4, 4}, {-3, 0, 0}, {100, 0, 0}, {}, true},
      {"thin box through a thin wall", false, false, {0.01f, 1, 1}, {0.01f, 4, 4}, {-3, 0, 0}, {100, 0, 0}, {}, true},
      {"small spheres head on", true, true, {0.05f, 0, 0}, {0.05f, 0, 0}, {-3, 0, 0}, {100, 0, 0}, {-100, 0, 0}, true},
      {"diagonal through a thin wall", true, false, {0.05f, 0, 0}, {0.01f, 4, 4}, {-3, -1, -1}, {80, 20, 40}, {}, true},
      {"passing beside the wall", true, false, {0.05f, 0, 0}, {0.01f, 4, 4}, {-3, 2.2f, 0}, {100, 0, 0}, {}, false},
      // Paths cross but not at the same time: a union of swept volumes would say yes.
      {"crossing paths at different times", true, true, {0.05f, 0, 0}, {0.05f, 0, 0}, {-3, 0, 0}, {100, 0, 0}, {0, 100, 0}, false},
  };
  for (const Case& c : cases) {
    // Picks the target's start from its velocity: one moving up starts below the path at y = -1.2,
    // one moving along x starts ahead at 3.1, and a still one stands at the origin. Head on, the
    // gap of 6.1 closes by 3.33 a frame, from 2.77 to -0.57, so the spheres swap sides between two
    // checks. In the crossing case the target passes y = 0 after 0.012 s, but the mover reaches x
    // = 0 only after 0.03 s.
    Vector3 targetStart = c.targetVelocity.SqrMagnitude() > 0 && c.targetVelocity.y != 0 ? Vector3{0, -1.2f, 0}
                          : c.targetVelocity.x != 0 ? Vector3{3.1f, 0, 0} : Vector3{};
    GameObject* target = c.sphereTarget ? Sphere("target", targetStart, c.targetSize.x, true)
                                        : Box("target", targetStart, c.targetSize, true);
    target->AddComponent<Mover>()->velocity = c.targetVelocity;
    GameObject* mover = c.sphereMover ? Sphere("mover", c.start, c.moverSize.x, false)
                                      : Box("mover", c.start, c.moverSize, false);
    mover->AddComponent<Mover>()->velocity = c.velocity;
    // Six frames give the last check five moves. The slowest mover along x covers 5 x 1.33 = 6.67
    // units from -3, which takes it well past the target.
    engine.Run(6);
    EXPECT_EQ(Take().size(), c.meets ? 2u : 0u) << c.name;
    Object::Destroy(target);
    Object::Destroy(mover);
    engine.Step();
    // Drops whatever the cleanup step may have logged, so the next row starts with an empty log.
    Take();
  }
}

// An ended contact leaves nothing behind that could hold back a later enter between the same two
// colliders.
TEST_F(TriggerTest, SeparatingAndMeetingAgainEntersAgain) {
  Sphere("a", {0, 0, 0}, 0.5f, true);
  GameObject* b = Sphere("b", {0.5f, 0, 0}, 0.5f, false);
  engine.Step();
  EXPECT_EQ(Take().size(), 2u);
  b->transform()->set_position({5, 0, 0});
  engine.Step();
  // The sweep of the first step starts from the old place, where the two still touched. The second
  // starts from x = 5, so by then the contact is surely over.
  engine.Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(physics().ContactCount(), 0u);
  b->transform()->set_position({-0.5f, 0, 0});
  engine.Step();
  EXPECT_EQ(Take().size(), 2u);
}

TEST_F(TriggerTest, JumpsAreSweptUnlessNewOrMarkedAsTeleports) {
  Box("wall", {0, 0, 0}, {0.1f, 4, 4}, true);
  GameObject* m = Sphere("m", {-5, 0, 0}, 0.2f, false);
  // Gives m a previous place. Without this step the collider would still be new at the next check,
  // and new colliders are not swept.
  engine.Step();
  m->transform()->set_position({5, 0, 0});  // a plain move across the wall: swept
  engine.Step();
  EXPECT_EQ(Take().size(), 2u);
  m->transform()->set_position({-5, 0, 0});
  // The mark goes on after the move and before the step that would sweep it.
  Physics::MarkTeleported(m);  // the same move back, as a teleport
  engine.Step();
  EXPECT_TRUE(Take().empty());
  // A collider switched on this frame has no previous place.
  m->GetComponent<Collider>()->set_enabled(false);
  // Lets a step pass while the collider is off, so that the place at x = -5 is no longer taken as
  // the start of a sweep to x = 5.
  engine.Step();
  m->transform()->set_position({5, 0, 0});
  m->GetComponent<Collider>()->set_enabled(true);
  engine.Step();
  EXPECT_TRUE(Take().empty());
}

// A collider may vanish while its contact is still stored, either alone or with its whole object.
// The contact must go with it, quietly, and must not block a new collider in the same spot.
TEST_F(TriggerTest, DestroyedColliderMidContact) {
  GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, true);
  GameObject* b = Sphere("b", {0.5f, 0, 0}, 0.5f, false);
  engine.Step();
  ASSERT_EQ(Take().size(), 2u);
  Object::Destroy(b->GetComponent<Collider>());
  engine.Step();
  EXPECT_EQ(physics().ContactCount(), 0u);
  EXPECT_EQ(physics().ColliderCount(), 1u);
  b->AddComponent<SphereCollider>()->radius = 0.5f;  // a new collider in the same place enters
  engine.Step();
  EXPECT_EQ(Take(), (Lines{"a<-b@3", "b<-a@3"}));
  // The object goes between two steps, not inside one, so the next step starts with a stored
  // contact whose collider no longer exists.
  Object::DestroyImmediate(b);
  engine.Step();
  EXPECT_EQ(physics().ContactCount(), 0u);
  EXPECT_TRUE(Take().empty());
  (void)a;
}

TEST_F(TriggerTest, CallbacksMayDestroyOrDisableWhatTheyTouch) {
  // a destroys b when told: b's own listeners are not called for a destroyed object.
  GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, true);
  GameObject* b = Sphere("b", {0.5f, 0, 0}, 0.5f, false);
  GameObject* c = Sphere("c", {-0.5f, 0, 0}, 0.5f, false);
  a->GetComponent<Listener>()->onEnter = [](Collider& other) {
    if (other.name() == "b") {
      Object::DestroyImmediate(other.gameObject());  // `other` is gone from here on
      return;
    }
    if (other.name() == "c") other.set_enabled(false);
  };
  // a hears of b and destroys it, so b's own call is skipped; a then hears of c and disables its
  // collider, which cancels c's call as well. b and c touch each other at x = 0, but neither is a
  // trigger, so they add no line.
  engine.Step();
  EXPECT_EQ(Take(), (Lines{"a<-b@1", "a<-c@1"}));
  // Only a's collider is left, and the contacts cut off by the callbacks are gone by the end of
  // the same step.
  EXPECT_EQ(physics().ColliderCount(), 1u);
  EXPECT_EQ(physics().ContactCount(), 0u);
  (void)b;
  (void)c;
}

// Contacts are passed up to the body that owns the colliders. The body is told once for each other
// collider, however many of its children touch it.
TEST_F(TriggerTest, BodyHearsItsChildCollidersOnceAndTheyNeverPairWithEachOther) {
  GameObject* body = GameObject::Create("body");
  body->AddComponent<Rigidbody>();
  body->AddComponent<Listener>();
  Sphere("left", {-0.2f, 0, 0}, 0.5f, true, body);  // the two children overlap each other
  Sphere("right", {0.2f, 0, 0}, 0.5f, true, body);
  engine.Step();
  EXPECT_TRUE(Take().empty()) << "colliders of one body do not meet";
  // The coin is sqrt(0.2² + 0.7²) = 0.73 from each child, within the reach of 0.5 + 0.3 = 0.8.
  // That gives two pairs: both children hear the coin, the coin hears both, and the body hears it
  // once, five lines in all.
  Sphere("coin", {0, 0.7f, 0}, 0.3f, true);  // touches both children
  engine.Step();
  Lines got = Take();
  // Sorted because the order of the two pairs is not part of what this test fixes.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Lines{"body<-coin@2", "coin<-left@2", "coin<-right@2", "left<-coin@2", "right<-coin@2"}));
  // detectCollisions on the body covers its children.
  body->GetComponent<Rigidbody>()->detectCollisions = false;
  // The step with detection off ends both pairs, so switching it on again brings all five calls
  // back.
  engine.Step();
  body->GetComponent<Rigidbody>()->detectCollisions = true;
  engine.Step();
  EXPECT_EQ(Take().size(), 5u);
}

// The box surrounds the sphere, and the sphere is a trigger, so only sharing an object keeps the
// two from meeting. Both still count as registered.
TEST_F(TriggerTest, CollidersOnOneObjectDoNotMeet) {
  GameObject* a = Sphere("a", {0, 0, 0}, 0.5f, true);
  a->AddComponent<BoxCollider>();
  engine.Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(physics().ColliderCount(), 2u);
}
