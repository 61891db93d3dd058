#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"

using namespace engine;

namespace {

std::vector<std::string>* g_events = nullptr;

class Recorder : public Behaviour {
 public:
  ENGINE_COMPONENT(Recorder)
  Recorder() = default;
  explicit Recorder(std::string l) : label(std::move(l)) {}
  std::string label = "r";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
  void Note(const char* what) {
    if (g_events) g_events->push_back(label + ":" + what);
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> Take() {
    auto out = events;
    events.clear();
    return out;
  }
  Engine engine;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, CallbacksRunInTheEngineOrder) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Events{"r:Awake", "r:OnEnable"})) << "Awake and OnEnable come at once";
  engine.Step();
  EXPECT_EQ(Take(), (Events{"r:Start", "r:Update", "r:LateUpdate"}));
  engine.Step();
  EXPECT_EQ(Take(), (Events{"r:Update", "r:LateUpdate"}));
  Object::Destroy(go);
  EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
  engine.Step();
  EXPECT_EQ(Take(), (Events{"r:OnDisable", "r:OnDestroy"})) << "destroyed after this frame's updates are skipped";
  EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectsDeferAwakeAndActivationCascades) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent);
  child->AddComponent<Recorder>()->label = "c";
  parent->AddComponent<Recorder>()->label = "p";
  EXPECT_TRUE(Take().empty()) << "no Awake on an inactive object";
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  parent->SetActive(true);
  EXPECT_EQ(Take(), (Events{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}));
  engine.Step();
  Take();
  parent->SetActive(false);
  EXPECT_EQ(Take(), (Events{"p:OnDisable", "c:OnDisable"}));
  engine.Step();
  EXPECT_TRUE(Take().empty()) << "inactive objects get no Update";
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Events{"p:OnEnable", "c:OnEnable"})) << "Awake runs once only";
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdateButStillAwakes) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->set_enabled(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (Events{"r:Awake"}));
  engine.Step();
  EXPECT_TRUE(Take().empty());
  r->set_enabled(true);
  EXPECT_EQ(Take(), (Events{"r:OnEnable"}));
  engine.Step();
  EXPECT_EQ(Take(), (Events{"r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Behaviour {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      GameObject::Create("Spawned")->AddComponent<Recorder>("s");
    }
  };
  GameObject::Create("Spawner")->AddComponent<Spawner>();
  engine.Step();
  EXPECT_EQ(Take(), (Events{"s:Awake", "s:OnEnable"}));
  engine.Step();
  EXPECT_EQ(Take(), (Events{"s:Start", "s:Update", "s:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndWeakRefsSeeIt) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent);
  child->AddComponent<Recorder>()->label = "c";
  WeakRef<GameObject> weakChild(child);
  engine.Step();
  Take();
  Object::Destroy(parent);
  EXPECT_FALSE(weakChild) << "marked for destruction at once";
  engine.Step();
  EXPECT_EQ(Take(), (Events{"c:OnDisable", "c:OnDestroy"}));
  EXPECT_EQ(weakChild.Get(), nullptr);
  EXPECT_EQ(engine.ActiveScene()->rootCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
  GameObject* go = GameObject::Create("A");
  WeakRef<GameObject> ref(go);
  Object::Destroy(go, 0.5f);
  engine.Run(29);
  EXPECT_TRUE(ref);
  engine.Run(2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ApplicationPauseAndFocusReachActiveComponents) {
  GameObject::Create("A")->AddComponent<Recorder>();
  GameObject* off = GameObject::Create("B");
  off->AddComponent<Recorder>()->label = "off";
  off->SetActive(false);
  Take();
  engine.SetApplicationPaused(true);
  engine.SetApplicationFocus(false);
  EXPECT_EQ(Take(), (Events{"r:Pause", "r:Blur"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  Take();
  Object::Destroy(r);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "queries skip a component marked for destruction";
  engine.Step();
  EXPECT_EQ(Take(), (Events{"r:OnDisable", "r:OnDestroy"}));
  EXPECT_EQ(go->Components().size(), 1u) << "only the Transform is left";
}

TEST_F(LifecycleTest, SingleSceneUnloadDestroysButPersistentObjectsSurvive) {
  GameObject* keep = GameObject::Create("Keep");
  keep->AddComponent<Recorder>()->label = "keep";
  engine.DontDestroyOnLoad(keep);
  GameObject::Create("Gone")->AddComponent<Recorder>()->label = "gone";
  Take();
  Scene* old = engine.ActiveScene();
  Scene* next = engine.CreateScene("Next");
  engine.SetActiveScene(next);
  engine.UnloadScene(old);
  EXPECT_EQ(Take(), (Events{"gone:OnDisable", "gone:OnDestroy"}));
  EXPECT_EQ(GameObject::Find("Keep"), keep);
  EXPECT_EQ(keep->scene(), engine.PersistentScene());
}

TEST(EngineShutdown, DestroysEverythingWithCallbacks) {
  std::vector<std::string> events;
  g_events = &events;
  {
    Engine engine;
    GameObject::Create("A")->AddComponent<Recorder>();
    engine.Step();
  }
  g_events = nullptr;
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "r:OnDisable");
  EXPECT_EQ(events.back(), "r:OnDestroy");
}

TEST(EngineShutdown, ObjectsMadeInOnDestroyAreCleanedUpToo) {
  struct Spawner : Behaviour {
    void OnDestroy() override { GameObject::Create("made while shutting down")->AddComponent<Recorder>("late"); }
  };
  std::vector<std::string> events;
  g_events = &events;
  {
    Engine engine;
    GameObject::Create("A")->AddComponent<Spawner>();
    engine.Step();
  }
  g_events = nullptr;
  EXPECT_EQ(events, (std::vector<std::string>{"late:Awake", "late:OnEnable", "late:OnDisable", "late:OnDestroy"}));
}
