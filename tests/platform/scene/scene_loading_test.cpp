/*
 * Checks the way from scene text to running objects, both directly through SceneBuilder and
 * through SceneManager. A direct test parses the text, builds the objects into a scene and then
 * activates them; a managed load is requested first and takes effect when the engine finishes its
 * frame. Good files are compared field by field, while a table of broken entries checks that each
 * error names file and key and that the rest still builds. Lifecycle order is read from the global
 * g_events list, which tests clear before the part they want to observe. Later tests cover nesting
 * limits, scene switching, callbacks and failed loads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/layers.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/prefab.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_builder.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/platform/scene/test_components.h"
#include "tests/support/bad_input.h"

using namespace engine;
using namespace scenetest;

namespace {

class SceneLoadingTest : public ::testing::Test {
 protected:
  // The cache and g_events outlive a single test, so both are emptied here. Capture begins last,
  // which keeps lines logged by the setup itself out of the checks.
  void SetUp() override {
    Paths::SetAssetsFolder(DataFolder());
    Resources::ClearCache();
    RegisterTestComponents();
    g_events.clear();
    Log::BeginCapture();
  }
  void TearDown() override { Log::EndCapture(); }

  // Loads at once: the load runs at the end of the next frame.
  Scene* Load(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
    // LoadScene only accepts the request, so its result says nothing about whether the file will
    // parse. The step below performs the load.
    EXPECT_TRUE(SceneManager::LoadScene(name, mode));
    engine.Step();
    // The lookup uses the scene's own name. It gives null when the load failed, and also when the
    // caller passed a path instead of a name.
    return SceneManager::GetSceneByName(name);
  }

  // Gives null when there is no such child, so callers assert on the result before they use it.
  static GameObject* Child(GameObject* go, const std::string& name) {
    Transform* t = go->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  }

  // Each test gets its own engine, built before SetUp() and destroyed after TearDown(). The member
  // shares its name with the namespace, but engine::testing still works in the tests because a
  // name before :: is looked up among namespaces and types, not variables.
  Engine engine;
};

// Compares each axis with a tolerance, since the values have been through float rotation and
// scaling. Angles are not wrapped: 360 and 0 count as different. A NaN on an axis fails the
// comparison.
bool Near(Vector3 a, Vector3 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f; }

TEST_F(SceneLoadingTest, BuildsNestedObjectsWithEveryFieldKind) {
  Scene* scene = Load("Main");
  ASSERT_NE(scene, nullptr);
  // Counts captured lines that mention the file, so a stray complaint about a key fails the test
  // even if the objects come out right.
  EXPECT_EQ(Log::CapturedCount("scenes/Main.scene.json"), 0) << "a clean file logs no errors";
  ASSERT_EQ(scene->rootCount(), 2u);
  GameObject* hub = scene->GetRootGameObjects()[0];
  GameObject* later = scene->GetRootGameObjects()[1];
  ASSERT_EQ(hub->name, "Hub");
  GameObject* child = Child(hub, "Child");
  ASSERT_NE(child, nullptr);
  GameObject* grandchild = Child(child, "Grandchild");
  ASSERT_NE(grandchild, nullptr);
  EXPECT_FALSE(grandchild->activeSelf());
  EXPECT_TRUE(child->activeInHierarchy());

  // Object keys.
  EXPECT_EQ(hub->tag, "Player");
  EXPECT_EQ(hub->layer, LayerMask::NameToLayer("Water"));
  EXPECT_EQ(later->layer, 9);
  EXPECT_TRUE(Near(hub->transform()->localPosition(), {1, 2, 3}));
  EXPECT_TRUE(Near(hub->transform()->localEulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(Near(hub->transform()->localScale(), {2, 2, 2}));
  // The hub is at height 2 with scale 2, so one unit up inside it is two in the world: 2 + 1 * 2 =
  // 4. Its turn of 90 degrees about y leaves a vertical offset unchanged.
  EXPECT_TRUE(Near(child->transform()->position(), {1, 4, 3})) << "child position is local to its parent";

  auto* k = hub->GetComponent<Kitchen>();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->b);
  EXPECT_EQ(k->i, 7);
  EXPECT_FLOAT_EQ(k->f, 1.5f);
  EXPECT_DOUBLE_EQ(k->d, 2.25);
  EXPECT_EQ(k->s, "hello");
  EXPECT_EQ(k->v2, (Vector2{1, 2}));
  EXPECT_EQ(k->v3, (Vector3{1, 2, 3}));
  EXPECT_EQ(k->v4, (Vector4{1, 2, 3, 4}));
  EXPECT_TRUE(Near(k->q.EulerAngles(), {0, 0, 90}));
  EXPECT_EQ(k->color, Color(1, 0.5f, 0.25f, 1));
  EXPECT_NEAR(k->colorHex.r, 1.0f, 1e-6);
  // Hex colours hold one byte per channel, so the expected values are bytes over 255: 128 gives
  // about 0.502 and 64 about 0.251. Neither is exact in a float, hence the tolerance.
  EXPECT_NEAR(k->colorHex.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(k->colorHex.b, 0.0f, 1e-6);
  EXPECT_NEAR(k->colorHex.a, 64 / 255.0f, 1e-6);
  EXPECT_EQ(k->rect, Rect(0, 0, 10, 20));
  EXPECT_EQ(k->ints, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(k->floats, (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(k->strings, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(k->points.size(), 2u);
  EXPECT_EQ(k->points[1], (Vector3{2, 2, 2}));
  EXPECT_EQ(k->mode, Mode::Swim) << "enum by name";
  EXPECT_EQ(k->modeNumber, Mode::Run) << "enum by number";

  // References, including forward ones ("later" comes after "hub").
  EXPECT_EQ(k->object, later);
  // The null element keeps its place in the list, so the positions of the other elements match the
  // file.
  EXPECT_EQ(k->objects, (std::vector<GameObject*>{hub, child, nullptr}));
  EXPECT_EQ(k->target, later->GetComponent<Target>()) << "without a type: the first component of the field's type";
  EXPECT_EQ(k->targetByType, later->GetComponent<Target>());
  EXPECT_EQ(k->targets, (std::vector<Target*>{later->GetComponent<Target>(), child->GetComponent<Target>()}));
  EXPECT_EQ(k->transformRef, child->transform());

  // Lists of structs and nested structs.
  ASSERT_EQ(k->waves.size(), 2u);
  EXPECT_EQ(k->waves[0].count, 3);
  EXPECT_FLOAT_EQ(k->waves[0].delay, 0.5f);
  EXPECT_EQ(k->waves[0].label, "first");
  EXPECT_EQ(k->waves[0].spawn, child) << "references inside list elements resolve too";
  EXPECT_EQ(k->waves[1].count, 5);
  EXPECT_EQ(k->waves[1].spawn, nullptr);
  EXPECT_FLOAT_EQ(k->tuning.speed, 4);
  EXPECT_EQ(k->tuning.bounds, (Vector2{-6, 6}));
  EXPECT_EQ(k->tuning.focus, child->GetComponent<Target>());

  // "enabled": false on a behaviour.
  auto* off = later->GetComponent<Recorder>();
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(off->enabled());
  EXPECT_TRUE(later->GetComponent<Target>()->enabled());
}

// Invoke() runs five wired calls: one raises hits, and four pass an int, a float, a string and an
// object. The order in `received` is the order of the calls.
TEST_F(SceneLoadingTest, SceneEventCallsTheWiredMethodsOnTheirTargets) {
  Scene* scene = Load("Main");
  ASSERT_NE(scene, nullptr);
  auto* k = scene->GetRootGameObjects()[0]->GetComponent<Kitchen>();
  auto* target = scene->GetRootGameObjects()[1]->GetComponent<Target>();
  ASSERT_EQ(k->event.Count(), 5u);
  k->event.Invoke();
  EXPECT_EQ(target->hits, 1);
  EXPECT_EQ(target->received, (std::vector<std::string>{"int:5", "float:0.500000", "string:text", "object:Hub"}));
  // A second Invoke() runs the same calls again; the wiring is not used up by the first.
  k->event.Invoke();
  EXPECT_EQ(target->hits, 2);
}

// The load happens at the end of the step inside Load(), too late for Start in that frame. The
// list therefore holds only Awake and OnEnable at first, and the next step adds the three Start
// events.
TEST_F(SceneLoadingTest, AllAwakeBeforeAnyStartAndInactiveObjectsGetNoAwake) {
  ASSERT_NE(Load("Lifecycle"), nullptr);
  // Deferred activation: each component gets Awake then OnEnable, all of them before any Start;
  // references are wired before Awake even when they point forward.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Awake(peer c)", "a:OnEnable", "b:Awake", "b:OnEnable", "c:Awake",
                                                "c:OnEnable"}));
  g_events.clear();
  engine.Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Start", "b:Start", "c:Start"}));

  g_events.clear();
  GameObject* d = nullptr;
  // D is reached through the root list, which includes inactive objects.
  for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
    if (root->name == "D") d = root;
  ASSERT_NE(d, nullptr);
  // Awake and OnEnable run inside SetActive() itself, so the events can be compared without
  // another step.
  d->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"d:Awake", "d:OnEnable", "e:Awake", "e:OnEnable"}))
      << "an object inactive in the file wakes when first activated";
}

TEST_F(SceneLoadingTest, PrefabInstancesTakeOverridesAndParentsByReference) {
  Scene* scene = Load("WithPrefabs");
  ASSERT_NE(scene, nullptr);
  // Roots are counted after parents are resolved: an instance that names a parent is no longer a
  // root.
  ASSERT_EQ(scene->rootCount(), 1u) << "both crates moved under Modules";
  GameObject* modules = scene->GetRootGameObjects()[0];
  ASSERT_EQ(modules->ChildCount(), 2u);
  GameObject* first = modules->GetChild(0);
  GameObject* second = modules->GetChild(1);
  EXPECT_EQ(first->name, "Crate 1");
  EXPECT_EQ(first->tag, "Pickup") << "prefab values stay where not overridden";
  EXPECT_TRUE(Near(first->transform()->localPosition(), {5, 0, 0}));
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_FALSE(second->GetComponent<Kitchen>()->IsAwake());

  EXPECT_FALSE(first->GetComponent<Target>()->enabled()) << "a component the prefab has is overridden, not added";
  // Together with the check above, this separates overriding from adding: a second Target would
  // leave the prefab's own one enabled.
  EXPECT_EQ(first->GetComponents<Target>().size(), 1u);
  ASSERT_NE(first->GetComponent<Recorder>(), nullptr) << "a component the prefab lacks is added";
  EXPECT_EQ(first->GetComponent<Recorder>()->label, "extra");

  // Ids inside a prefab are its own: each instance's references point into that instance.
  auto* k1 = first->GetComponent<Kitchen>();
  auto* k2 = second->GetComponent<Kitchen>();
  // Both instances come with the same ids from the prefab. If ids were shared across the scene,
  // one crate's Kitchen could end up pointing at the other crate's lid.
  EXPECT_EQ(k1->object, Child(first, "Lid"));
  EXPECT_EQ(k2->object, Child(second, "Lid"));
  EXPECT_EQ(k1->target, first->GetComponent<Target>());
  EXPECT_EQ(k1->i, 3);
  auto* outer = modules->GetComponent<Kitchen>();
  // The outer scene has its own ids, and one given to an instance stands for the root object of
  // that instance.
  EXPECT_EQ(outer->object, first) << "the scene refers to an instance by the id given in the scene";
  EXPECT_EQ(outer->target, first->GetComponent<Target>());
}

TEST_F(SceneLoadingTest, TransformEntryAndPoseKeysSetTheObjectsOwnTransform) {
  SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(R"({"objects": [
      {"name": "A", "scale": 3, "rotation": [0, 0, 0, 1],
       "components": [ {"type": "Transform", "localPosition": [4, 5, 6], "localEulerAngles": [0, 45, 0]} ]},
      {"name": "B", "localPosition": [1, 1, 1], "localEulerAngles": [90, 0, 0], "localScale": [1, 2, 3]} ]})",
                            "scenes/Pose.scene.json"));
  // BuildSome() takes the number of objects to build, so passing ObjectCount() builds the whole
  // scene in one call. Activate() comes after it, when the objects that references point to exist.
  builder.BuildSome(engine.ActiveScene(), builder.ObjectCount());
  builder.Activate();
  EXPECT_TRUE(builder.Errors().empty());
  ASSERT_EQ(builder.Roots().size(), 2u);
  Transform* a = builder.Roots()[0]->transform();
  Transform* b = builder.Roots()[1]->transform();
  EXPECT_EQ(builder.Roots()[0]->GetComponents<Transform>().size(), 1u) << "no second Transform";
  EXPECT_TRUE(Near(a->localPosition(), {4, 5, 6}));
  // Object A gives its rotation twice: the identity quaternion [0, 0, 0, 1] as an object key, and
  // 45 degrees in the Transform entry. The entry wins.
  EXPECT_TRUE(Near(a->localEulerAngles(), {0, 45, 0}));
  // A single number for "scale" applies to the three axes, and it survives because the Transform
  // entry sets no scale of its own.
  EXPECT_TRUE(Near(a->localScale(), {3, 3, 3}));
  EXPECT_TRUE(Near(b->localPosition(), {1, 1, 1}));
  EXPECT_TRUE(Near(b->localEulerAngles(), {90, 0, 0}));
  EXPECT_TRUE(Near(b->localScale(), {1, 2, 3}));
}

// ---------------------------------------------------------------- malformed files

struct BadCase {
  const char* label;
  const char* text;         // a whole file, or one object entry when `entry` is true
  bool entry;
  // What Parse() must return. In the table, faults in a whole file make it false, while faults
  // inside one entry leave it true and show up as errors during the build.
  bool parses;
  const char* error;        // expected error text (file and key included)
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

// No file of this name is read: the tests pass the text themselves, and the name serves as the
// prefix of the error messages.
const char* const FILE_NAME = "scenes/Case.scene.json";

std::string CaseText(const BadCase& c) {
  // The bad entry becomes objects[0] and the survivor objects[1]. So "#ok" in an entry is a
  // forward reference, and an entry that takes the id "ok" itself makes the survivor the
  // duplicate, which is why that case expects objects[1].id.
  if (!c.entry) return c.text;
  return std::string(R"({"name": "Case", "objects": [ )") + c.text +
         R"(, {"id": "ok", "name": "Survivor", "components": [ {"type": "Target"} ]} ]})";
}

// Takes setup and helpers from SceneLoadingTest and adds GetParam(), so each table row runs as a
// separate test with its own engine.
class MalformedSceneTest : public SceneLoadingTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(MalformedSceneTest, NamesTheFileAndKeyAndBuildsTheRest) {
  const BadCase& c = GetParam();
  SceneBuilder builder;
  bool parsed = builder.Parse(CaseText(c), FILE_NAME);
  ASSERT_EQ(parsed, c.parses);
  // A refused text has nothing to build, but its error is still checked below.
  if (parsed) {
    Scene* scene = engine.CreateScene("Case");
    builder.BuildSome(scene, builder.ObjectCount());
    builder.Activate();
    // Only wrapped entries have a survivor. It must be built, active and awake in spite of the
    // fault in front of it.
    if (c.entry) {
      GameObject* survivor = nullptr;
      for (GameObject* r : builder.Roots())
        if (r->name == "Survivor") survivor = r;
      ASSERT_NE(survivor, nullptr) << "the rest of the scene still loads";
      EXPECT_TRUE(survivor->activeInHierarchy());
      EXPECT_TRUE(survivor->GetComponent<Target>()->IsAwake());
    }
  }
  // For WrongNumber this gives "scenes/Case.scene.json: objects[0].components[0].f: expected a
  // number".
  std::string expected = std::string(FILE_NAME) + ": " + c.error;
  EXPECT_TRUE(HasError(expected)) << "expected an error containing: " << expected;
  bool inList = false;
  // Searches for a part of the message, because some rows give only its beginning, such as
  // "expected a colour".
  for (const auto& e : builder.Errors()) inList |= e.find(expected) != std::string::npos;
  EXPECT_TRUE(inList) << "errors are also returned to the caller";
}

// Error paths count from zero, and a row's text must match the message exactly as far as it goes.
// Columns count from one: in BadJson, column 44 is the closing brace right after the trailing
// comma. When the reader's wording or the wrapper text in CaseText() changes, these strings have
// to follow.
const BadCase BAD_CASES[] = {
    {"BadJson", R"({"name": "Case", "objects": [ {"name": "A",} ]})", false, false,
     "parse error at line 1, column 44: syntax error"},
    {"NumberOutOfRange", R"({"name": "Case", "objects": [ {"position": [0, 1e400, 0]} ]})", false, false,
     "number overflow parsing '1e400'"},
    {"NotAnObject", R"([1, 2])", false, false, "expected an object"},
    {"ObjectsNotArray", R"({"objects": {"name": "A"}})", false, false, "objects: expected an array"},
    {"WrongNumber", R"({"components": [ {"type": "Kitchen", "f": "fast"} ]})", true, true,
     "objects[0].components[0].f: expected a number"},
    {"FloatForInt", R"({"components": [ {"type": "Kitchen", "i": 1.5} ]})", true, true,
     "objects[0].components[0].i: expected an integer"},
    {"ShortVector", R"({"components": [ {"type": "Kitchen", "v3": [1, 2]} ]})", true, true,
     "objects[0].components[0].v3: expected an array of 3 numbers"},
    {"BadHexColour", R"({"components": [ {"type": "Kitchen", "colorHex": "#GG0000"} ]})", true, true,
     "objects[0].components[0].colorHex: expected a colour"},
    {"UnknownEnumName", R"({"components": [ {"type": "Kitchen", "mode": "Fly"} ]})", true, true,
     "objects[0].components[0].mode: unknown value 'Fly' (expected one of: Idle, Run, Swim)"},
    {"BadListElement", R"({"components": [ {"type": "Kitchen", "ints": [1, "two"]} ]})", true, true,
     "objects[0].components[0].ints[1]: expected an integer"},
    {"BadStructListField", R"({"components": [ {"type": "Kitchen", "waves": [ {"count": 1}, {"count": "x"} ]} ]})",
     true, true, "objects[0].components[0].waves[1].count: expected an integer"},
    {"UnknownNestedField", R"({"components": [ {"type": "Kitchen", "tuning": {"sped": 2}} ]})", true, true,
     "objects[0].components[0].tuning.sped: unknown field"},
    {"NestedChild", R"({"name": "P", "children": [ {"name": "C"}, {"components": [ {"type": "Kitchen", "b": 1} ]} ]})",
     true, true, "objects[0].children[1].components[0].b: expected true or false"},
    {"UnknownComponent", R"({"components": [ {"type": "Nope"}, {"type": "Target"} ]})", true, true,
     "objects[0].components[0].type: unknown component type 'Nope'"},
    {"MissingType", R"({"components": [ {"speed": 1} ]})", true, true,
     "objects[0].components[0].type: expected a component type name"},
    {"UnknownField", R"({"components": [ {"type": "Kitchen", "bogus": 1} ]})", true, true,
     "objects[0].components[0].bogus: unknown field of 'Kitchen'"},
    {"UnknownObjectKey", R"({"nmae": "A"})", true, true, "objects[0].nmae: unknown key"},
    {"UnknownReference", R"({"components": [ {"type": "Kitchen", "object": "#missing"} ]})", true, true,
     "objects[0].components[0].object: unknown object id 'missing'"},
    {"ReferenceWithoutHash", R"({"components": [ {"type": "Kitchen", "object": "ok"} ]})", true, true,
     "objects[0].components[0].object: expected a reference"},
    {"ComponentMissingOnTarget", R"({"id": "me", "components": [ {"type": "Kitchen", "target": "#me"} ]})", true, true,
     "objects[0].components[0].target: no component of the field's type on"},
    {"ComponentOfOtherType", R"({"id": "me", "components": [ {"type": "Kitchen", "target": "#me:Kitchen"} ]})", true,
     true, "objects[0].components[0].target: the component #me:Kitchen is not of the field's type"},
    {"NamedComponentMissing", R"({"components": [ {"type": "Kitchen", "target": "#ok:Recorder"} ]})", true, true,
     "objects[0].components[0].target: no component 'Recorder' on 'Survivor'"},
    {"BadReferenceInList", R"({"components": [ {"type": "Kitchen", "targets": ["#ok", "#nobody"]} ]})", true, true,
     "objects[0].components[0].targets[1]: unknown object id 'nobody'"},
    {"EventWithoutMethod", R"({"components": [ {"type": "Kitchen", "event": [ {"target": "#ok"} ]} ]})", true, true,
     "objects[0].components[0].event[0].method: expected a method name"},
    {"EventBadTarget", R"({"components": [ {"type": "Kitchen", "event": [ {"target": "#x", "method": "Hit"} ]} ]})",
     true, true, "objects[0].components[0].event[0].target: unknown object id 'x'"},
    {"UnknownLayer", R"({"layer": "Lava"})", true, true, "objects[0].layer: unknown layer 'Lava'"},
    {"LayerOutOfRange", R"({"layer": 40})", true, true, "objects[0].layer: expected a layer number 0..31"},
    {"DuplicateId", R"({"id": "ok"})", true, true, "objects[1].id: duplicate id 'ok'"},
    {"BadParent", R"({"parent": "#ghost"})", true, true, "objects[0].parent: unknown object id 'ghost'"},
    {"EntryNotObject", R"(42)", true, true, "objects[0]: expected an object"},
    {"MissingPrefab", R"({"prefab": "prefabs/none.json"})", true, true,
     "objects[0].prefab: cannot load prefab 'prefabs/none.json'"},
};

// The label becomes the last part of the test name, so GoogleTest needs labels that are unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedSceneTest, ::testing::ValuesIn(BAD_CASES),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.label); });

TEST_F(SceneLoadingTest, SelfContainingPrefabStopsWithAnErrorInsteadOfRecursingForever) {
  SceneBuilder builder;
  // The outer text is valid and parses; the trouble lies in the prefab it names. The expected
  // error carries the prefab's file name and a path inside it, not those of the outer scene.
  ASSERT_TRUE(builder.Parse(R"({"objects": [ {"prefab": "prefabs/loop.json"} ]})", FILE_NAME));
  builder.BuildSome(engine.CreateScene("Case"), builder.ObjectCount());
  builder.Activate();
  EXPECT_TRUE(HasError("prefabs/loop.json: objects[0].children[0].prefab: prefabs nest too deeply"));
}

// A chain of `levels` objects, each the only child of the one before, one unit above it.
std::string ChainOfObjects(int levels, const std::string& top) {
  // The caller's `top` has to open one object and one array, because the last line closes exactly
  // those two.
  std::string text = top;
  // Objects stay open here so that the next one can go inside. Object i opens at depth 3 + 2 * i,
  // counting the outer object and array: for 250 levels the last one, i = 249, is at 501.
  for (int i = 0; i < levels; ++i) {
    if (i > 0) text += R"(, "children": [ )";
    text += R"({"name": "L)" + std::to_string(i) + R"(", "localPosition": [0, 1, 0])";
  }
  // Closes from the innermost outwards, and there is one "children" array fewer than there are
  // objects. Two levels end in "} ]}" before the outer " ]}" is added.
  for (int i = 0; i < levels; ++i) text += i + 1 < levels ? "} ]" : "}";
  return text + " ]}";
}

TEST_F(SceneLoadingTest, DeepScenesAndPrefabsWithinTheNestingLimitBuildWhole) {
  // 250 levels of children nest 501 arrays and objects deep, within the limit of 512.
  constexpr int LEVELS = 250;
  SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(ChainOfObjects(LEVELS, R"({"objects": [ )"), FILE_NAME)) << builder.Errors().front();
  // Nested objects count too: the number is 250 although the scene has a single root.
  EXPECT_EQ(builder.ObjectCount(), static_cast<size_t>(LEVELS));
  Scene* scene = engine.CreateScene("Case");
  builder.BuildSome(scene, builder.ObjectCount());
  builder.Activate();
  EXPECT_TRUE(builder.Errors().empty());
  ASSERT_EQ(builder.Roots().size(), 1u);
  GameObject* go = builder.Roots().front();
  for (int i = 1; i < LEVELS; ++i) {
    ASSERT_EQ(go->transform()->childCount(), 1) << "level " << i;
    go = go->transform()->GetChild(0)->gameObject();
    ASSERT_EQ(go->name, "L" + std::to_string(i));
  }
  // Each of the 250 objects, the root included, adds one unit of height, so the last one stands at
  // 250.
  EXPECT_TRUE(Near(go->transform()->position(), {0, LEVELS, 0})) << "each level is placed in its parent";
  EXPECT_TRUE(go->activeInHierarchy());

  // A prefab builds its tree the same way.
  auto prefab = Prefab::Parse(ChainOfObjects(LEVELS, R"({"objects": [ )"), "prefabs/deep.json");
  ASSERT_NE(prefab, nullptr);
  GameObject* copy = prefab->Instantiate();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "L0 (Clone)");
  // Starts at one for the root, then adds one for each step down, so a complete copy gives 250.
  int depth = 1;
  for (Transform* t = copy->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
  EXPECT_EQ(depth, LEVELS);
}

TEST_F(SceneLoadingTest, FilesNestedBeyondTheLimitAreRefusedWhole) {
  // 20,000 levels of children: recursion over them would overflow the stack.
  const std::string deep = ChainOfObjects(20000, R"({"objects": [ )");
  SceneBuilder builder;
  EXPECT_FALSE(builder.Parse(deep, FILE_NAME));
  // Nothing is kept from a refused file, not even the levels that were within the limit.
  EXPECT_EQ(builder.ObjectCount(), 0u);
  EXPECT_TRUE(HasError(std::string(FILE_NAME) + ": nested deeper than 512 levels of arrays and objects"));
  EXPECT_EQ(Prefab::Parse(deep, "prefabs/deep.json"), nullptr);
  EXPECT_TRUE(HasError("prefabs/deep.json: nested deeper than 512 levels"));
  // Deep nesting inside a component's values counts the same.
  SceneBuilder values;
  // Five arrays and objects are open before the value starts, so 600 more brackets reach depth
  // 605, past the limit of 512.
  EXPECT_FALSE(values.Parse(R"({"objects": [ {"components": [ {"type": "Kitchen", "ints": )" + std::string(600, '[') +
                                std::string(600, ']') + "} ]} ]}",
                            FILE_NAME));
  // One error for the whole file, not one for each level too many.
  EXPECT_EQ(values.Errors().size(), 1u);
}

TEST_F(SceneLoadingTest, ErrorsQuoteLongOrBinaryTextFromTheFileInShortEscapedExcerpts) {
  const std::string huge(1 << 20, 'x');
  const std::string entries[] = {
      R"({"components": [ {"type": "\u001b[2J)" + huge + R"("} ]})",
      R"({"\u0007)" + huge + R"(": 1})",
      R"({"layer": "\u0000)" + huge + R"("})",
      R"({"components": [ {"type": "Kitchen", "object": "#)" + huge + R"("} ]})",
      R"({"components": [ {"type": "Kitchen", "mode": ")" + huge + R"("} ]})",
  };
  for (const std::string& entry : entries) {
    // The line checks below look at the whole capture, so lines from the previous entry must be
    // gone.
    Log::ClearCapture();
    SceneBuilder builder;
    ASSERT_TRUE(builder.Parse(R"({"name": "Case", "objects": [ )" + entry + " ]}", FILE_NAME));
    builder.BuildSome(engine.CreateScene("Case"), builder.ObjectCount());
    builder.Activate();
    ASSERT_EQ(builder.Errors().size(), 1u);
    const std::string& error = builder.Errors().front();
    // The run of x alone is 1048576 long, and the entries put at most a few characters in front of
    // it, such as four for the escape sequence in the first. The full lengths therefore all begin
    // with 10485.
    EXPECT_NE(error.find("... (10485"), std::string::npos) << error;  // the cut names the full length
    EXPECT_LT(engine::testing::LongestCapturedLine(), 300u) << error;
    EXPECT_TRUE(engine::testing::CapturedLinesPrintable()) << error;
  }
}

// ---------------------------------------------------------------- scene manager

TEST_F(SceneLoadingTest, LoadHappensAtTheEndOfTheFrame) {
  // The start-up scene stays active after the request, so code still running in this frame keeps
  // its objects.
  Scene* before = SceneManager::GetActiveScene();
  ASSERT_TRUE(SceneManager::LoadScene("Level"));
  EXPECT_EQ(SceneManager::GetActiveScene(), before) << "nothing changes until the frame ends";
  EXPECT_EQ(SceneManager::GetSceneByName("Level"), nullptr);
  engine.Step();
  Scene* level = SceneManager::GetActiveScene();
  EXPECT_EQ(level->name, "Level");
  EXPECT_EQ(level->buildIndex, 1);
  EXPECT_EQ(level->path, "scenes/Level.scene.json");
  EXPECT_TRUE(level->isLoaded);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), level);
  EXPECT_EQ(SceneManager::sceneCount(), 1) << "the start-up scene was unloaded";
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 6);
}

TEST_F(SceneLoadingTest, SingleLoadUnloadsTheOldSceneButKeepsPersistentObjects) {
  ASSERT_NE(Load("Lifecycle"), nullptr);
  GameObject* keeper = GameObject::Create("Keeper");
  auto* keeperRecorder = keeper->AddComponent<Recorder>();
  keeperRecorder->label = "keeper";
  engine.DontDestroyOnLoad(keeper);
  // Lets Start and other pending events of this frame happen now, so that clearing the list
  // afterwards leaves only what the next load causes.
  engine.Step();
  g_events.clear();

  ASSERT_NE(Load(std::string("Level")), nullptr);
  // Old objects first get OnDisable/OnDestroy, then the new scene wakes.
  std::vector<std::string> expected_tail = {"track:Awake", "track:OnEnable"};
  // Guards the iterator arithmetic below: end() - 2 needs at least two elements.
  ASSERT_GE(g_events.size(), 2u);
  // Since the new scene's two events are the last ones, whatever the old scene recorded came
  // before them.
  EXPECT_EQ(std::vector<std::string>(g_events.end() - 2, g_events.end()), expected_tail);
  for (const char* label : {"a", "b", "c"}) {
    auto destroyed = std::find(g_events.begin(), g_events.end(), std::string(label) + ":OnDestroy");
    auto disabled = std::find(g_events.begin(), g_events.end(), std::string(label) + ":OnDisable");
    EXPECT_NE(destroyed, g_events.end()) << label;
    // Both iterators point into the same list, so "less" means "earlier". A missing OnDisable
    // would give end() and fail here as well.
    EXPECT_LT(disabled, destroyed) << label;
  }
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "d:OnDestroy"), 0) << "never awake: no OnDestroy";
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "keeper:OnDestroy"), 0);
  EXPECT_EQ(SceneManager::GetSceneByName("Lifecycle"), nullptr);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_EQ(GameObject::Find("Keeper"), keeper);
  // The keeper has moved to the persistent scene, which sceneCount() leaves out: the count below
  // is still one.
  EXPECT_EQ(keeper->scene(), engine.PersistentScene());
  EXPECT_TRUE(keeperRecorder->isActiveAndEnabled());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

// An additive load puts the new scene after the existing one in the list and leaves the active
// scene alone, while objects of both can be found by name.
TEST_F(SceneLoadingTest, AdditiveLoadKeepsTheActiveScene) {
  Scene* main = Load("Main");
  ASSERT_NE(main, nullptr);
  Scene* level = Load("Level", LoadSceneMode::Additive);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene(), main);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetSceneAt(0), main);
  EXPECT_EQ(SceneManager::GetSceneAt(1), level);
  EXPECT_NE(GameObject::Find("Track"), nullptr);
  EXPECT_NE(GameObject::Find("Hub"), nullptr);
  // By build index, Single again: both go.
  ASSERT_TRUE(SceneManager::LoadScene(3));
  engine.Step();
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Lifecycle");
}

TEST_F(SceneLoadingTest, SceneLoadedSubscribersRunAfterActivation) {
  struct Seen {
    std::string name;
    LoadSceneMode mode;
    bool awake;
  };
  std::vector<Seen> seen;
  std::vector<std::string> changes;
  // Records the state at the moment of the callback. Looking at the Recorder after the load could
  // not show whether it was awake before the subscribers ran.
  int id = SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode mode) {
    GameObject* track = GameObject::Find("Track");
    seen.push_back({s->name, mode, track && track->GetComponent<Recorder>()->IsAwake()});
  });
  SceneManager::activeSceneChanged().Add([&](Scene* previous, Scene* next) {
    // In a Single load the old scene is already gone when this runs, so `previous` is null and
    // must be tested before its name is read.
    changes.push_back((previous ? previous->name : std::string("(unloaded)")) + "->" + next->name);
  });
  Load("Level");
  Load("Main", LoadSceneMode::Additive);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "Level");
  EXPECT_EQ(seen[0].mode, LoadSceneMode::Single);
  EXPECT_TRUE(seen[0].awake) << "callbacks see the scene already activated";
  EXPECT_EQ(seen[1].name, "Main");
  EXPECT_EQ(seen[1].mode, LoadSceneMode::Additive);
  EXPECT_EQ(changes, (std::vector<std::string>{"(unloaded)->Level"})) << "additive loads keep the active scene";
  // Here both scenes are still loaded, so the callback gets both names. It runs inside
  // SetActiveScene(), with no step needed.
  EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Main")));
  EXPECT_EQ(changes.back(), "Level->Main");

  // Add() returned the id that Remove() needs; the load after it would otherwise make a third
  // entry.
  EXPECT_TRUE(SceneManager::sceneLoaded().Remove(id));
  Load("Level");
  EXPECT_EQ(seen.size(), 2u) << "unsubscribed";
}

TEST_F(SceneLoadingTest, FailedLoadsUnloadNothing) {
  Scene* main = Load("Main");
  ASSERT_NE(main, nullptr);
  int loads = 0;
  // Subscribed after Main has loaded, so the count starts from zero and covers only the failing
  // requests.
  SceneManager::sceneLoaded().Add([&](Scene*, LoadSceneMode) { ++loads; });

  // A name, index or path that cannot be resolved fails at the call itself, and no load is left
  // waiting for the end of the frame.
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_TRUE(HasError("Scene 'Nowhere' couldn't be loaded"));
  EXPECT_FALSE(SceneManager::LoadScene(99));
  EXPECT_TRUE(HasError("build index 99"));
  EXPECT_FALSE(SceneManager::LoadScene("../secret.scene.json"));
  // In the build list, but the file is broken: found now, fails at the end of the frame.
  EXPECT_TRUE(SceneManager::LoadScene("BadJson"));
  engine.Step();
  EXPECT_TRUE(HasError("scenes/BadJson.scene.json: parse error at line 1"));
  EXPECT_EQ(SceneManager::GetActiveScene(), main);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_NE(GameObject::Find("Hub"), nullptr);
  EXPECT_EQ(loads, 0);
}

TEST_F(SceneLoadingTest, ScenesOutsideTheBuildListLoadByPath) {
  BuildList list;
  list.Add("Level", "scenes/Level.scene.json");
  // Replaces the list instead of adding to it, so the count at the end is one and Main is no
  // longer part of the build.
  SceneManager::SetBuildList(list);
  Scene* s = Load("scenes/Main.scene.json");
  EXPECT_EQ(s, nullptr) << "named after the file's \"name\", not the path";
  Scene* main = SceneManager::GetSceneByName("Main");
  ASSERT_NE(main, nullptr);
  // -1 marks a scene loaded by path that has no place in the build list.
  EXPECT_EQ(main->buildIndex, -1);
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 1);
}

}  // namespace

