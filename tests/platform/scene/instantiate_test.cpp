#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/scene.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/prefab.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_builder.h"
#include "tests/platform/scene/test_components.h"
#include "tests/support/scene_ref.h"

using namespace engine;
using namespace scenetest;

namespace {

// Compares each axis with a tolerance of 1e-4, since poses that pass through rotations and parent
// transforms pick up rounding errors.
bool Near(Vector3 a, Vector3 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f; }

class InstantiateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetAssetsFolder(DataFolder());
    Resources::ClearCache();
    RegisterTestComponents();
    g_events.clear();
    Log::BeginCapture();

    // Original: Root (Kitchen, Recorder) > Arm (Target) > Hand (inactive); Outside (Target) elsewhere.
    outside = GameObject::Create("Outside");
    // This object is not under root, so references to it stand for the kind that cloning must
    // leave as they are.
    outsideTarget = outside->AddComponent<Target>();
    root = GameObject::Create("Root");
    root->tag = "Player";
    root->layer = 4;
    root->transform()->set_localPosition({1, 2, 3});
    arm = GameObject::Create("Arm", root);
    armTarget = arm->AddComponent<Target>();
    hand = GameObject::Create("Hand", arm);
    // Hand stays inactive to show that a child's own active flag is copied.
    hand->SetActive(false);
    kitchen = root->AddComponent<Kitchen>();
    kitchen->i = 42;
    kitchen->s = "copied";
    kitchen->color = Color(0.1f, 0.2f, 0.3f, 0.4f);
    kitchen->q = Quaternion::Euler(10, 20, 30);
    kitchen->points = {{1, 2, 3}};
    kitchen->mode = Mode::Run;
    kitchen->object = arm;               // inside: remapped
    kitchen->objects = {outside, hand};  // outside kept, inside remapped
    kitchen->target = armTarget;
    kitchen->targets = {outsideTarget, armTarget};
    kitchen->transformRef = hand->transform();
    // The three calls cover a target inside the tree, a target outside it with an int argument,
    // and an object argument that points at the root being cloned.
    kitchen->event.AddCall(arm, "Hit");
    kitchen->event.AddCall(outside, "HitWith", 7);
    kitchen->event.AddCall(arm, "HitWith", static_cast<Object*>(root));
    // A reference inside a struct inside a list, so remapping has to reach nested fields as well.
    kitchen->waves = {{2, 0.25f, "w", hand}};
    kitchen->tuning.focus = outsideTarget;
    recorder = root->AddComponent<Recorder>();
    recorder->label = "orig";
    // A component that refers to itself; in the clone this must become the clone's own Recorder.
    recorder->peer = recorder;
    recorder->set_enabled(false);
    // Drops the events logged while the tree was being built, so that each test sees just what it
    // causes itself.
    g_events.clear();
  }
  void TearDown() override { Log::EndCapture(); }

  Engine engine;
  veyra_test::SceneRef<GameObject> outside{"outside"}, root{"root"}, arm{"arm"}, hand{"hand"};
  veyra_test::SceneRef<Target> outsideTarget{"outsideTarget"}, armTarget{"armTarget"};
  veyra_test::SceneRef<Kitchen> kitchen{"kitchen"};
  veyra_test::SceneRef<Recorder> recorder{"recorder"};
};

TEST_F(InstantiateTest, DeepCloneRemapsInsideReferencesAndKeepsOutsideOnes) {
  GameObject* clone = Instantiate(root);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name, "Root (Clone)");
  EXPECT_EQ(clone->tag, "Player");
  EXPECT_EQ(clone->layer, 4);
  EXPECT_EQ(clone->scene(), engine.ActiveScene());
  // Root has no parent and none is passed, so the clone is a root object too.
  EXPECT_EQ(clone->parent(), nullptr);
  EXPECT_TRUE(Near(clone->transform()->localPosition(), {1, 2, 3}));
  ASSERT_EQ(clone->ChildCount(), 1u);
  GameObject* cArm = clone->GetChild(0);
  ASSERT_EQ(cArm->name, "Arm") << "only the root is renamed";
  ASSERT_EQ(cArm->ChildCount(), 1u);
  GameObject* cHand = cArm->GetChild(0);
  EXPECT_FALSE(cHand->activeSelf());

  auto* k = clone->GetComponent<Kitchen>();
  ASSERT_NE(k, nullptr);
  // Makes sure that the comparisons below look at a second component and not at the original.
  ASSERT_NE(k, kitchen);
  EXPECT_EQ(k->i, 42);
  EXPECT_EQ(k->s, "copied");
  EXPECT_EQ(k->color, kitchen->color);
  EXPECT_FLOAT_EQ(k->q.x, kitchen->q.x);
  EXPECT_FLOAT_EQ(k->q.w, kitchen->q.w);
  EXPECT_EQ(k->points, kitchen->points);
  EXPECT_EQ(k->mode, Mode::Run);

  Target* cArmTarget = cArm->GetComponent<Target>();
  EXPECT_EQ(k->object, cArm);
  // One list mixes both kinds: outside keeps its pointer and hand becomes cHand, with the order
  // unchanged.
  EXPECT_EQ(k->objects, (std::vector<GameObject*>{outside, cHand}));
  EXPECT_EQ(k->target, cArmTarget);
  EXPECT_EQ(k->targets, (std::vector<Target*>{outsideTarget, cArmTarget}));
  EXPECT_EQ(k->transformRef, cHand->transform());
  ASSERT_EQ(k->waves.size(), 1u);
  EXPECT_EQ(k->waves[0].spawn, cHand);
  EXPECT_EQ(k->waves[0].label, "w");
  EXPECT_EQ(k->tuning.focus, outsideTarget);

  ASSERT_EQ(k->event.Count(), 3u);
  EXPECT_EQ(k->event.calls[0].target, cArm);
  EXPECT_EQ(k->event.calls[1].target, outside);
  EXPECT_EQ(std::get<int>(k->event.calls[1].argument), 7);
  EXPECT_EQ(std::get<Object*>(k->event.calls[2].argument), clone) << "object arguments are remapped too";
  // Runs the clone's three calls for real: Hit on cArm, HitWith 7 on outside, and HitWith the
  // clone on cArm. The original arm must not be hit, which would happen if a target had kept its
  // old pointer.
  k->event.Invoke();
  EXPECT_EQ(cArmTarget->hits, 1);
  EXPECT_EQ(armTarget->hits, 0);
  EXPECT_EQ(outsideTarget->received, (std::vector<std::string>{"int:7"}));

  auto* r = clone->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  // Had the pointer been copied as it was, it would lead to the original's Recorder.
  EXPECT_EQ(r->peer, r);
  EXPECT_FALSE(r->enabled());

  // The original is untouched.
  EXPECT_EQ(kitchen->object, arm);
  EXPECT_EQ(kitchen->target, armTarget);
}

TEST_F(InstantiateTest, ClonesWakeLikeNewObjects) {
  // The fixture disabled the recorder, and the clone copies that flag, so without this line the
  // clone would log no OnEnable.
  recorder->set_enabled(true);
  engine.Step();  // the original's own Start
  // Clears the original's events, so that the next list holds the clone's alone. The copied label
  // is also "orig", so the text could not tell them apart.
  g_events.clear();
  GameObject* clone = Instantiate(root);
  EXPECT_EQ(g_events, (std::vector<std::string>{"orig:Awake(peer orig)", "orig:OnEnable"}))
      << "Awake at once, with references already pointing at the copies";
  g_events.clear();
  // Start does not run within Instantiate; it waits for the next engine step.
  engine.Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"orig:Start"}));

  root->SetActive(false);
  // Discards whatever deactivating the original logged, before the inactive tree is cloned.
  g_events.clear();
  GameObject* sleeping = Instantiate(root);
  EXPECT_FALSE(sleeping->activeSelf());
  EXPECT_TRUE(g_events.empty()) << "an inactive original gives an inactive clone with no Awake";
  EXPECT_NE(clone, sleeping);
}

TEST_F(InstantiateTest, PlacementUnderAParentAndAtAPose) {
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->set_localPosition({10, 0, 0});
  GameObject* child = Instantiate(root, holder);
  EXPECT_EQ(child->parent(), holder);
  EXPECT_TRUE(Near(child->transform()->localPosition(), {1, 2, 3})) << "keeps the local pose under the parent";
  // The holder sits at (10, 0, 0) with no rotation, so the local position (1, 2, 3) ends up at
  // (11, 2, 3) in the world.
  EXPECT_TRUE(Near(child->transform()->position(), {11, 2, 3}));

  GameObject* placed = Instantiate(root, Vector3{0, 5, 0}, Quaternion::Euler(0, 90, 0), holder);
  EXPECT_EQ(placed->parent(), holder);
  // Under the holder at x = 10 this world position means a local position of (-10, 5, 0). Taken as
  // a local position, the argument would have put the object at (10, 5, 0).
  EXPECT_TRUE(Near(placed->transform()->position(), {0, 5, 0})) << "position and rotation are in world space";
  EXPECT_TRUE(Near(placed->transform()->eulerAngles(), {0, 90, 0}));
}

TEST_F(InstantiateTest, UnregisteredComponentsAreReportedAndSkipped) {
  // Unlisted has no registered name, so the copy has no way to create one. It sits on a child,
  // which shows that the error does not stop the rest of the tree.
  arm->AddComponent<Unlisted>();
  GameObject* clone = Instantiate(root);
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(HasError("cannot copy component 'Unlisted'"));
  EXPECT_EQ(clone->GetChild(0)->GetComponent<Unlisted>(), nullptr);
  EXPECT_NE(clone->GetChild(0)->GetComponent<Target>(), nullptr) << "the rest is still copied";
  // A null original gives a null result and a logged error.
  EXPECT_EQ(Instantiate(nullptr), nullptr);
  EXPECT_TRUE(HasError("Instantiate: the object to clone is null"));
}

TEST_F(InstantiateTest, PrefabsBuildInTheActiveSceneWithTheirOwnReferences) {
  GameObject* a = InstantiatePrefab("prefabs/crate");  // extension found by lookup
  // The overload with a pose places the root directly; both calls build from the same prefab file.
  GameObject* b = InstantiatePrefab("prefabs/crate.json", Vector3{0, 0, 9}, Quaternion::identity());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->name, "Crate (Clone)");
  EXPECT_EQ(a->tag, "Pickup");
  EXPECT_EQ(a->scene(), engine.ActiveScene());
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_TRUE(a->GetComponent<Kitchen>()->IsAwake());
  EXPECT_TRUE(Near(b->transform()->position(), {0, 0, 9}));
  // Each instance has its own lid, and each Kitchen must refer to the lid of its own instance.
  GameObject* lidA = a->GetChild(0);
  GameObject* lidB = b->GetChild(0);
  EXPECT_EQ(a->GetComponent<Kitchen>()->object, lidA);
  EXPECT_EQ(b->GetComponent<Kitchen>()->object, lidB);
  // Invoking the event of one instance must hit its own lid and leave the other at zero.
  a->GetComponent<Kitchen>()->event.Invoke();
  EXPECT_EQ(lidA->GetComponent<Target>()->hits, 1);
  EXPECT_EQ(lidB->GetComponent<Target>()->hits, 0);

  GameObject* under = InstantiatePrefab("prefabs/crate", a);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->parent(), a);
}

TEST_F(InstantiateTest, PrefabsAreCachedAndMissingOnesFailCleanly) {
  std::shared_ptr<const Prefab> first = Resources::LoadPrefab("prefabs/crate.json");
  ASSERT_NE(first, nullptr);
  // Both spellings, with and without the extension, lead to the same file and therefore to the
  // same shared prefab.
  EXPECT_EQ(Resources::LoadPrefab("prefabs/crate"), first) << "cached by file";
  EXPECT_EQ(first->rootName(), "Crate");
  EXPECT_EQ(first->path(), "prefabs/crate.json");
  Resources::ClearCache();
  // The shared pointer keeps the old prefab alive after the cache is cleared, so a newly loaded
  // one must have a different address.
  EXPECT_NE(Resources::LoadPrefab("prefabs/crate.json"), first);

  EXPECT_EQ(InstantiatePrefab("prefabs/none"), nullptr);
  EXPECT_TRUE(HasError("InstantiatePrefab: cannot load prefab 'prefabs/none'"));
  // A path that climbs out of the assets folder with ".." is refused, and the caller gets null as
  // for a missing file.
  EXPECT_EQ(InstantiatePrefab("../prefabs/crate.json"), nullptr);
  EXPECT_TRUE(HasError("refused asset path '../prefabs/crate.json'"));
  // An empty object list parses as JSON but leaves the prefab without a root, so it is rejected.
  EXPECT_EQ(Prefab::Parse(R"({"objects": []})", "prefabs/empty.json"), nullptr);
  EXPECT_TRUE(HasError("prefabs/empty.json: objects: a prefab needs"));
  EXPECT_EQ(Prefab::Parse("{", "prefabs/cut.json"), nullptr);
  // The text is one character long, so the early end is reported at column 2.
  EXPECT_TRUE(HasError("prefabs/cut.json: parse error at line 1, column 2: syntax error"));
}

}  // namespace

namespace {

// The writer and the reader must agree on every field kind: a clone of an object loaded
// from a file with every kind set holds the same values.
TEST(CloneRoundTrip, EveryFieldKindSurvivesWriterAndReader) {
  Engine engine;
  Paths::SetAssetsFolder(DataFolder());
  RegisterTestComponents();
  Log::BeginCapture();
  std::optional<std::string> text = Resources::LoadText("scenes/Main.scene.json");
  ASSERT_TRUE(text);
  SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(*text, "scenes/Main.scene.json"));
  // Passing the full object count builds the whole scene in one call. Activate comes after that,
  // and the errors are checked before any object is used.
  builder.BuildSome(engine.ActiveScene(), builder.ObjectCount());
  builder.Activate();
  ASSERT_TRUE(builder.Errors().empty());
  // Roots keep the order of the file: the object to clone comes first, the one its references lead
  // to outside the tree second.
  GameObject* hub = builder.Roots()[0];
  GameObject* later = builder.Roots()[1];
  const Kitchen& a = *hub->GetComponent<Kitchen>();

  // Cloning writes the fields out and reads them back, so a kind that the two sides treat
  // differently would show up as a changed value below.
  GameObject* copy = Instantiate(hub);
  const Kitchen& b = *copy->GetComponent<Kitchen>();
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Error));
  EXPECT_EQ(b.b, a.b);
  EXPECT_EQ(b.i, a.i);
  EXPECT_EQ(b.f, a.f);
  EXPECT_EQ(b.d, a.d);
  EXPECT_EQ(b.s, a.s);
  EXPECT_EQ(b.v2, a.v2);
  EXPECT_EQ(b.v3, a.v3);
  EXPECT_EQ(b.v4, a.v4);
  EXPECT_EQ(b.q, a.q);
  EXPECT_EQ(b.color, a.color);
  EXPECT_EQ(b.colorHex, a.colorHex);
  EXPECT_EQ(b.rect, a.rect);
  EXPECT_EQ(b.ints, a.ints);
  EXPECT_EQ(b.floats, a.floats);
  EXPECT_EQ(b.strings, a.strings);
  EXPECT_EQ(b.points, a.points);
  EXPECT_EQ(b.mode, a.mode);
  EXPECT_EQ(b.modeNumber, a.modeNumber);
  // The sizes are asserted first, because the next line indexes into both lists.
  ASSERT_EQ(b.waves.size(), a.waves.size());
  EXPECT_EQ(b.waves[1].count, a.waves[1].count);
  EXPECT_EQ(b.tuning.speed, a.tuning.speed);
  EXPECT_EQ(b.tuning.bounds, a.tuning.bounds);
  // Outside the copied tree ("Later") references stay; inside ("Child") they move to the copy.
  GameObject* copyChild = copy->GetChild(0);
  EXPECT_EQ(b.object, later);
  // The list held the hub itself, its child and an empty slot. The first two move to the copy, and
  // the null keeps its place so that later indices would not shift.
  EXPECT_EQ(b.objects, (std::vector<GameObject*>{copy, copyChild, nullptr}));
  EXPECT_EQ(b.target, later->GetComponent<Target>());
  EXPECT_EQ(b.targets, (std::vector<Target*>{later->GetComponent<Target>(), copyChild->GetComponent<Target>()}));
  EXPECT_EQ(b.transformRef, copyChild->transform());
  EXPECT_EQ(b.tuning.focus, copyChild->GetComponent<Target>());
  ASSERT_EQ(b.event.Count(), a.event.Count());
  // All targets of this event are "Later", outside the tree, so each must stay the same although
  // the calls themselves are copied.
  for (size_t i = 0; i < a.event.Count(); ++i) {
    EXPECT_EQ(b.event.calls[i].method, a.event.calls[i].method);
    EXPECT_EQ(b.event.calls[i].target, later);
  }
  // This argument follows the same rule as a field: it pointed at the hub, so it now points at the
  // copy.
  EXPECT_EQ(std::get<Object*>(b.event.calls[4].argument), copy);
  EXPECT_EQ(std::get<float>(b.event.calls[2].argument), 0.5f);
  // The inactive flag also survives two levels down, on the grandchild.
  EXPECT_EQ(copyChild->GetChild(0)->activeSelf(), false);
  Log::EndCapture();
}

}  // namespace
