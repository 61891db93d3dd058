// Required references: a component declares the references it cannot do without beside its
// other fields; a scene or prefab that leaves one unset is reported once, by scene, object
// path, component and field, and that component stays disabled. A complete file reports nothing.
#include <gtest/gtest.h>

#include <map>

#include "platform/engine/core/scene.h"
#include "platform/engine/scene/prefab.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_builder.h"
#include "tests/platform/scene/test_components.h"

using namespace engine;
using namespace scenetest;

namespace {

std::map<std::string, int> g_updates;  // frames run, by component type

// Follows an object it must be given; counts its frames.
class Follower : public Behaviour {
 public:
  ENGINE_COMPONENT(Follower)
  GameObject* target = nullptr;
  float speed = 1;
  void VisitFields(FieldVisitor& v) override {
    v.Required("target", target);
    v.Field("speed", speed);
  }
  void Update() override { ++g_updates["Follower"]; }
};

struct Aim {
  Target* focus = nullptr;
  Transform* optionalAnchor = nullptr;
  void VisitFields(FieldVisitor& v) {
    v.Required("focus", focus);
    v.Field("optionalAnchor", optionalAnchor);
  }
};

// A required component reference, one inside a struct, and an optional one.
class Aimer : public Behaviour {
 public:
  ENGINE_COMPONENT(Aimer)
  Recorder* recorder = nullptr;
  Aim aim;
  Target* optionalTarget = nullptr;
  void VisitFields(FieldVisitor& v) override {
    v.Required("recorder", recorder);
    v.Struct("aim", [this](FieldVisitor& n) { aim.VisitFields(n); });
    v.Field("optionalTarget", optionalTarget);
  }
  void Update() override { ++g_updates["Aimer"]; }
};

class RequiredFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetAssetsFolder(DataFolder());
    Resources::ClearCache();
    RegisterTestComponents();
    ComponentRegistry::Register<Follower>("Follower");
    ComponentRegistry::Register<Aimer>("Aimer");
    g_updates.clear();
    Log::BeginCapture();
  }
  void TearDown() override { Log::EndCapture(); }

  // Builds `objects` (the inside of the objects array) as scene "Wired"; its errors.
  std::vector<std::string> Build(const std::string& objects) {
    SceneBuilder builder;
    EXPECT_TRUE(builder.Parse(R"({"name": "Wired", "objects": [ )" + objects + " ]}", "scenes/Wired.scene.json"));
    builder.BuildSome(engine.CreateScene("Wired"), builder.ObjectCount());
    builder.Activate();
    roots = builder.Roots();
    return builder.Errors();
  }

  static int Count(const std::vector<std::string>& lines, const std::string& fragment) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
  }

  Engine engine;
  std::vector<GameObject*> roots;
};

struct MissingCase {
  const char* name;
  const char* objects;
  const char* report;  // the one line expected
  const char* idle;    // the component type left disabled
};

class MissingRequiredTest : public RequiredFieldsTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingRequiredTest, IsReportedOnceByNameAndItsComponentStaysDisabled) {
  const MissingCase& c = GetParam();
  std::vector<std::string> errors = Build(c.objects);
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  EXPECT_EQ(Count(errors, "needs '"), 1) << all;
  EXPECT_EQ(Count(errors, c.report), 1) << "expected: " << c.report << "\ngot:\n" << all;
  EXPECT_EQ(Log::CapturedCount(c.report), 1) << "logged as an error once";
  EXPECT_TRUE(HasError(c.report));

  // The component with the hole never runs; the rest of the scene does.
  engine.Step();
  engine.Step();
  EXPECT_EQ(g_updates[c.idle], 0) << "a half-wired component stays disabled";
  for (GameObject* r : roots) EXPECT_TRUE(r->activeInHierarchy()) << r->name;
}

const MissingCase MISSING_CASES[] = {
    {"ObjectNotGiven", R"({"name": "Rig", "children": [ {"name": "Eye", "components": [ {"type": "Follower"} ]} ]})",
     "scene 'Wired': 'Rig/Eye' Follower needs 'target' (not set); it stays disabled", "Follower"},
    {"ObjectGivenAsNull", R"({"name": "Cam", "components": [ {"type": "Follower", "target": null, "speed": 2} ]})",
     "scene 'Wired': 'Cam' Follower needs 'target' (not set)", "Follower"},
    {"ObjectNamesNothing", R"({"name": "Cam", "components": [ {"type": "Follower", "target": "#gone"} ]})",
     "scene 'Wired': 'Cam' Follower needs 'target' (not set)", "Follower"},
    {"ComponentOfTheWrongType",
     R"({"id": "t", "name": "Gun", "components": [ {"type": "Target"},
         {"type": "Aimer", "recorder": "#t", "aim": {"focus": "#t"}} ]})",
     "scene 'Wired': 'Gun' Aimer needs 'recorder' (not set)", "Aimer"},
    {"InsideAStruct",
     R"({"id": "t", "name": "Gun", "components": [ {"type": "Target"}, {"type": "Recorder"},
         {"type": "Aimer", "recorder": "#t:Recorder", "aim": {}} ]})",
     "scene 'Wired': 'Gun' Aimer needs 'aim.focus' (not set)", "Aimer"},
    {"InsideAPrefabInstance",
     R"({"name": "Modules", "children": [ {"prefab": "prefabs/needy.json", "name": "Module 1"} ]})",
     "scene 'Wired': 'Modules/Module 1/Eye' Aimer needs 'recorder' (not set)", "Aimer"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MissingRequiredTest, ::testing::ValuesIn(MISSING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequiredFieldsTest, ACompleteSceneReportsNothingAndRuns) {
  std::vector<std::string> errors = Build(R"(
    {"id": "t", "name": "Gun", "components": [ {"type": "Target"}, {"type": "Recorder"},
      {"type": "Aimer", "recorder": "#t", "aim": {"focus": "#t"}} ]},
    {"name": "Cam", "components": [ {"type": "Follower", "target": "#t"} ]})");
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(HasError("needs '"));
  GameObject* gun = roots[0];
  EXPECT_TRUE(gun->GetComponent<Aimer>()->enabled());
  EXPECT_EQ(gun->GetComponent<Aimer>()->aim.optionalAnchor, nullptr) << "optional references may stay unset";
  engine.Step();
  EXPECT_EQ(g_updates["Follower"], 1) << "the wired follower runs";
  EXPECT_EQ(g_updates["Aimer"], 1);
}

TEST_F(RequiredFieldsTest, APrefabInstantiatedAtRunTimeIsReportedByThePrefab) {
  std::shared_ptr<const Prefab> prefab = Resources::LoadPrefab("prefabs/needy.json");
  ASSERT_NE(prefab, nullptr);
  GameObject* made = prefab->Instantiate();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Log::CapturedCount("needs '"), 1);
  EXPECT_EQ(Log::CapturedCount("prefab 'prefabs/needy.json': 'Needy/Eye' Aimer needs 'recorder' (not set)"), 1);
  EXPECT_TRUE(made->GetComponent<Follower>()->enabled()) << "the root's follower is wired inside the prefab";
  EXPECT_FALSE(made->GetChild(0)->GetComponent<Aimer>()->enabled());
  engine.Step();
  EXPECT_EQ(g_updates["Follower"], 1);
  EXPECT_EQ(g_updates["Aimer"], 0);
}

}  // namespace
