/*
 * Checks when components get their lifecycle callbacks: on creation, activation, enabling,
 * destruction, scene unload and engine shutdown. A Recorder component writes each callback as
 * "label:name" into the list g_events points at, and the tests compare that list after every
 * action. Take empties the list, so a test must call it before an action to leave out events from
 * its set-up. Work that waits for a frame, such as Start or a plain Destroy, shows up only after
 * engine.Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"

using namespace engine;

namespace {

// Null outside a running test, so that late callbacks are dropped rather than written to a list
// that is gone.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Behaviour {
 public:
  ENGINE_COMPONENT(Recorder)
  Recorder() = default;
  // AddComponent runs Awake and OnEnable before it returns on an active object. A test that checks
  // those two events under its own label must pass the label here; setting it afterwards is too
  // late.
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

// The events list is declared after the engine and so is destroyed before it. TearDown must clear
// g_events first, as the engine's end still calls OnDisable and OnDestroy.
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
  // Destroy marks the object: the next step gives it no Update and then calls OnDisable and
  // OnDestroy.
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
  // Awake is held back on an inactive object, so a label set after AddComponent is still in time.
  // The child's component is added first, yet the parent's wakes first: activation runs down the
  // hierarchy, not in the order of adding.
  child->AddComponent<Recorder>()->label = "c";
  parent->AddComponent<Recorder>()->label = "p";
  EXPECT_TRUE(Take().empty()) << "no Awake on an inactive object";
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag stays set; it is inactive only through its parent.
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
  // Switched off while the object is inactive, so no callback has run yet. Activation then gives
  // Awake alone, and OnEnable and Start wait until the component is enabled.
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
  // Creates a recorder in the middle of an Update pass, once. Awake and OnEnable run inside that
  // Update, but the new component gets neither Start nor LateUpdate in the same frame.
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
  // The mark reaches the child at once through its parent, so the reference reads as empty
  // although the child's callbacks are still to come.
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
  // At 60 frames per second 29 frames are about 0.483 s, short of the delay, and 31 frames are
  // about 0.517 s. The test leaves out frame 30, where rounding could decide either way.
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
  // Also drops the OnDisable that "off" got from the deactivation above.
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
  // Moves the object to the persistent scene, so unloading its old scene no longer reaches it.
  engine.DontDestroyOnLoad(keep);
  GameObject::Create("Gone")->AddComponent<Recorder>()->label = "gone";
  Take();
  Scene* old = engine.ActiveScene();
  Scene* next = engine.CreateScene("Next");
  engine.SetActiveScene(next);
  // No step follows, so the callbacks checked next must come from within the unload itself.
  engine.UnloadScene(old);
  EXPECT_EQ(Take(), (Events{"gone:OnDisable", "gone:OnDestroy"}));
  EXPECT_EQ(GameObject::Find("Keep"), keep);
  EXPECT_EQ(keep->scene(), engine.PersistentScene());
}

// A plain test rather than the fixture, because the engine has to end inside the body while the
// event list is still alive and being watched.
TEST(EngineShutdown, DestroysEverythingWithCallbacks) {
  std::vector<std::string> events;
  g_events = &events;
  {
    Engine engine;
    GameObject::Create("A")->AddComponent<Recorder>();
    engine.Step();
  }
  g_events = nullptr;
  // Stops the test here if there are fewer than two events, since size() - 2 would wrap around
  // below.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "r:OnDisable");
  EXPECT_EQ(events.back(), "r:OnDestroy");
}

// The engine must go on destroying until nothing is left, as an OnDestroy may add an object. The
// late one gets no Start because no frame runs any more.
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

// OnEnable and OnDisable always come in pairs, whichever ways a component is switched off.
TEST_F(LifecycleTest, EachWayOfSwitchingOffCallsOnDisableOnce) {
  // Each act switches the component off in two ways one after the other; the second must not call
  // OnDisable again.
  struct Case {
    const char* what;
    void (*act)(GameObject* parent, GameObject* go, Recorder* r);
    Events expected;
  } cases[] = {
      {"disabled, then its object deactivated",
       [](GameObject*, GameObject* go, Recorder* r) { r->set_enabled(false), go->SetActive(false); }, {"r:OnDisable"}},
      {"object deactivated, then disabled",
       [](GameObject*, GameObject* go, Recorder* r) { go->SetActive(false), r->set_enabled(false); }, {"r:OnDisable"}},
      {"parent deactivated, then the object",
       [](GameObject* parent, GameObject* go, Recorder*) { parent->SetActive(false), go->SetActive(false); },
       {"r:OnDisable"}},
      {"disabled, then destroyed at once",
       [](GameObject*, GameObject* go, Recorder* r) { r->set_enabled(false), Object::DestroyImmediate(go); },
       {"r:OnDisable", "r:OnDestroy"}},
      {"deactivated, then destroyed at once",
       [](GameObject*, GameObject* go, Recorder*) { go->SetActive(false), Object::DestroyImmediate(go); },
       {"r:OnDisable", "r:OnDestroy"}},
      {"destroyed, then deactivated before the frame ends",
       [](GameObject*, GameObject* go, Recorder*) { Object::Destroy(go), go->SetActive(false); },
       {"r:OnDisable", "r:OnDestroy"}},
      {"component destroyed, then its parent destroyed at once",
       [](GameObject* parent, GameObject*, Recorder* r) { Object::Destroy(r), Object::DestroyImmediate(parent); },
       {"r:OnDisable", "r:OnDestroy"}},
  };
  for (const Case& c : cases) {
    GameObject* parent = GameObject::Create("P");
    GameObject* go = GameObject::Create("A", parent);
    auto* r = go->AddComponent<Recorder>();
    // Gets Start and the first updates out of the way, so the events compared below come from the
    // act and the step after it.
    engine.Step();
    Take();
    c.act(parent, go, r);
    // Finishes the cases that use a plain Destroy. In the others the component is already off or
    // gone, so this step adds no event.
    engine.Step();
    EXPECT_EQ(Take(), c.expected) << c.what;
    Object::DestroyImmediate(GameObject::Find("P"));
    // Drops callbacks from the clean-up, which would otherwise count for the next case.
    Take();
  }
}

namespace {

// Destroys another object at once from one of its callbacks.
struct Killer : Behaviour {
  GameObject* victim = nullptr;
  // Chooses the callback that kills: Start when set, Awake otherwise.
  bool inStart = false;
  void Kill() {
    Object::DestroyImmediate(victim);
    victim = nullptr;
  }
  void Awake() override {
    if (!inStart && victim) Kill();
  }
  void Start() override {
    if (inStart && victim) Kill();
  }
};

}  // namespace

// Components queued for activation or for Start whose object is destroyed at once by an
// earlier one in the same queue are skipped, not called through freed memory.
TEST_F(LifecycleTest, QueuedComponentsDestroyedMeanwhileGetNoCalls) {
  // Holding activation back lets the test set the victim before the killer's Awake runs. The queue
  // then runs in order of creation, so the victim's recorder is still waiting in it when its
  // object is destroyed.
  engine.BeginDeferredActivation();
  auto* killer = GameObject::Create("Killer")->AddComponent<Killer>();
  GameObject* victim = GameObject::Create("Victim");
  victim->AddComponent<Recorder>("victim");
  GameObject::Create("Bystander")->AddComponent<Recorder>("bystander");
  killer->victim = victim;
  engine.EndDeferredActivation();
  // The victim never woke, so it gets no OnDisable or OnDestroy either.
  EXPECT_EQ(Take(), (Events{"bystander:Awake", "bystander:OnEnable"})) << "the victim got no Awake";
  EXPECT_EQ(GameObject::Find("Victim"), nullptr);

  // Activation is immediate here, so Awake runs inside AddComponent while the victim is still null
  // and kills nothing. The kill comes in Start, which runs before the second victim's because the
  // starter was made earlier.
  auto* starter = GameObject::Create("Starter")->AddComponent<Killer>();
  starter->inStart = true;
  GameObject* second = GameObject::Create("Second victim");
  second->AddComponent<Recorder>("second");
  starter->victim = second;
  Take();
  engine.Step();
  // Unlike the first victim, this one was already enabled, so it does get OnDisable and OnDestroy.
  // The bystander starts first, as it has been waiting for a frame since the first half.
  EXPECT_EQ(Take(), (Events{"bystander:Start", "second:OnDisable", "second:OnDestroy", "bystander:Update",
                            "bystander:LateUpdate"}))
      << "the victim destroyed by an earlier Start got no Start and no Update";
}

// Objects leave the root list by their place in it; the order of the others stays.
TEST_F(LifecycleTest, ManyRootsMovedOrDestroyedKeepTheRestInOrder) {
  std::vector<GameObject*> roots;
  for (int i = 0; i < 60; ++i) roots.push_back(GameObject::Create(std::to_string(i)));
  GameObject* holder = roots[0];
  Scene* scene = engine.ActiveScene();
  Scene* other = engine.CreateScene("Other");
  // Of roots 1 to 59, 19 become children of "0", 20 are destroyed and 20 stay.
  for (int i = 1; i < 60; ++i) {
    if (i % 3 == 0) roots[i]->SetParent(holder);
    if (i % 3 == 1) Object::DestroyImmediate(roots[i]);
  }
  engine.MoveGameObjectToScene(roots[59], other);
  std::vector<std::string> names;
  for (GameObject* g : scene->GetRootGameObjects()) names.push_back(g->name);
  std::vector<std::string> expected{"0"};
  // Stops before 59, which went to the other scene: "0" and the 19 names 2, 5, up to 56 remain, 20
  // roots in all.
  for (int i = 2; i < 59; i += 3) expected.push_back(std::to_string(i));
  EXPECT_EQ(names, expected);
  EXPECT_EQ(scene->rootCount(), expected.size());
  EXPECT_EQ(holder->ChildCount(), 19u);
  EXPECT_EQ(other->rootCount(), 1u);
  GameObject* late = GameObject::Create("late");
  // A new root goes to the end of the list, even after so many were taken out of it.
  EXPECT_EQ(scene->GetRootGameObjects().back(), late);
  late->AddComponent<Recorder>("late");
  // Added after the "late" recorder but on an earlier root, so the order of the events below
  // follows the places of the roots, not the order of adding.
  roots[2]->AddComponent<Recorder>("two");
  Take();
  engine.UnloadScene(scene);
  EXPECT_EQ(Take(), (Events{"late:OnDisable", "late:OnDestroy", "two:OnDisable", "two:OnDestroy"}))
      << "unloading destroys the last root first";
  EXPECT_EQ(GameObject::Find("0"), nullptr);
  EXPECT_EQ(GameObject::Find("59"), roots[59]);
}
