#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

using namespace engine;

namespace {

// A component with no behaviour of its own, which a test can build and own through a unique_ptr,
// without an engine or a GameObject.
struct Probe : Behaviour {};

}  // namespace

TEST(EngineDefinition, DefaultsAndChangedValuesReachTheClock) {
  EngineDef def = DefaultEngineDef();
  EXPECT_EQ(def.clockMode, ClockMode::Simulated);
  EXPECT_DOUBLE_EQ(def.framesPerSecond, 60.0);
  EXPECT_DOUBLE_EQ(def.timeScale, 1.0);
  {
    Engine engine(def);
    engine.Step();
    EXPECT_DOUBLE_EQ(engine.clock().DeltaTime(), 1.0 / 60.0);
  }
  def.framesPerSecond = 30;
  def.timeScale = 0.5;
  Engine engine(def);
  EXPECT_EQ(&Engine::Current(), &engine);
  engine.Step();
  EXPECT_DOUBLE_EQ(engine.clock().UnscaledDeltaTime(), 1.0 / 30.0);
  // One step is 1/30 s of real time; at scale 0.5 game time moves by half of that, about 0.0167 s.
  EXPECT_DOUBLE_EQ(engine.clock().DeltaTime(), 0.5 / 30.0);
  Engine byMode(ClockMode::Simulated, 20);
  byMode.Step();
  EXPECT_DOUBLE_EQ(byMode.clock().DeltaTime(), 1.0 / 20.0) << "the constructor by clock mode and rate still works";
}

// Each order in which three engines can end: outside a frame the current engine is the only
// live one or none (with several alive, code must say which it means), entering one makes it
// current, and a freed one is never current (the sanitizer build reports a use after free).
TEST(EngineLifetime, EnginesEndingInAnyOrderNeverLeaveAFreedOneCurrent) {
  const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    std::unique_ptr<Engine> engines[3];
    for (auto& e : engines) e = std::make_unique<Engine>();
    bool alive[3] = {true, true, true};
    for (int step = 0; step < 3; ++step) {
      engines[order[step]].reset();
      alive[order[step]] = false;
      std::vector<Engine*> live;
      for (int i = 0; i < 3; ++i)
        if (alive[i]) live.push_back(engines[i].get());
      SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2] << ", step " << step);
      EXPECT_EQ(Engine::LiveCount(), live.size());
      EXPECT_EQ(Engine::CurrentOrNull(), live.size() == 1 ? live[0] : nullptr);
      for (Engine* e : live) {
        Engine::Scope in(*e);
        EXPECT_EQ(Engine::CurrentOrNull(), e);
        GameObject* go = GameObject::Create("made after an engine ended");
        EXPECT_EQ(go->scene(), e->ActiveScene());
        EXPECT_EQ(&go->engine(), e);
        e->Step();
        EXPECT_EQ(Engine::CurrentOrNull(), e) << "a frame restores the engine entered before it";
      }
    }
  }
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
}

namespace {
// Notes which engine is current while its callbacks run.
struct EngineWitness : Behaviour {
  Engine* seenInUpdate = nullptr;
  Engine* seenInDestroy = nullptr;
  Engine** destroyedIn = nullptr;
  void Update() override { seenInUpdate = Engine::CurrentOrNull(); }
  void OnDestroy() override {
    if (destroyedIn) *destroyedIn = Engine::CurrentOrNull();
  }
};
}  // namespace

TEST(EngineLifetime, EachEnginesFrameAndTeardownRunWithThatEngineCurrent) {
  auto first = std::make_unique<Engine>();
  auto second = std::make_unique<Engine>();
  EngineWitness* a = nullptr;
  EngineWitness* b = nullptr;
  Engine* destroyedIn = nullptr;
  {
    Engine::Scope in(*first);
    a = GameObject::Create("A")->AddComponent<EngineWitness>();
    a->destroyedIn = &destroyedIn;
  }
  {
    Engine::Scope in(*second);
    b = GameObject::Create("B")->AddComponent<EngineWitness>();
  }
  EXPECT_EQ(&a->engine(), first.get());
  EXPECT_EQ(&b->engine(), second.get());
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr) << "two engines, none entered";
  first->Step();
  second->Step();
  EXPECT_EQ(a->seenInUpdate, first.get());
  EXPECT_EQ(b->seenInUpdate, second.get());
  {
    // A component's own operations go to its own engine whichever is entered.
    Engine::Scope in(*second);
    a->Invoke("Nothing", 10);
    EXPECT_TRUE(a->IsInvoking("Nothing"));
    EXPECT_FALSE(b->IsInvoking("Nothing"));
  }
  EXPECT_EQ(first->Objects().Find(b->GetInstanceID()), nullptr);
  first.reset();
  EXPECT_NE(destroyedIn, nullptr);
  EXPECT_EQ(Engine::CurrentOrNull(), second.get()) << "the only engine left";
}

TEST(EngineLifetime, EachEngineFindsOnlyItsOwnObjects) {
  auto first = std::make_unique<Engine>();
  GameObject* a = GameObject::Create("A");
  WeakRef<GameObject> refA(a);
  const int64_t idA = a->GetInstanceID();
  EXPECT_EQ(Object::FindByInstanceID(idA), a);
  EXPECT_EQ(first->Objects().Find(idA), a);
  {
    Engine second;
    Engine::Scope inSecond(second);
    GameObject* b = GameObject::Create("B");
    EXPECT_NE(b->GetInstanceID(), idA) << "ids stay unique across engines";
    EXPECT_EQ(Object::FindByInstanceID(b->GetInstanceID()), b);
    EXPECT_EQ(Object::FindByInstanceID(idA), nullptr) << "the second engine does not see the first's objects";
    EXPECT_FALSE(refA) << "nor does a weak reference read through it";
    EXPECT_EQ(first->Objects().Find(idA), a);
  }
  EXPECT_EQ(Object::FindByInstanceID(idA), a) << "the first engine is current again";
  EXPECT_TRUE(refA);
  const size_t before = first->Objects().Count();
  Object::DestroyImmediate(a);
  EXPECT_EQ(first->Objects().Count(), before - 2) << "the object and its Transform leave the registry";
  EXPECT_FALSE(refA);
}

TEST(EngineLifetime, ComponentsMadeWithoutAnEngineJoinTheEngineTheyAreAttachedIn) {
  auto loose = std::make_unique<Probe>();
  const int64_t id = loose->GetInstanceID();
  EXPECT_EQ(Object::FindByInstanceID(id), loose.get()) << "with no engine, the unowned registry answers";
  Engine engine;
  EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
  GameObject* go = GameObject::Create("Host");
  // The move hands ownership to the object, while the component keeps its address and id; only the
  // registry that knows it changes.
  Component* attached = go->AddComponentInstance(std::move(loose));
  EXPECT_EQ(Object::FindByInstanceID(id), attached);
  WeakRef<Component> ref(attached);
  engine.Step();
  EXPECT_TRUE(ref);
  Object::Destroy(go);
  engine.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
}

TEST(EngineLifetime, ObjectsThatOutliveTheirEngineAreFreedSafely) {
  std::unique_ptr<Probe> kept;
  int64_t id = 0;
  {
    Engine engine;
    kept = std::make_unique<Probe>();
    id = kept->GetInstanceID();
    EXPECT_EQ(engine.Objects().Find(id), kept.get());
  }
  // The test owns this component, so the end of the engine must not free it. The reset below then
  // has to take it out of the unowned registry.
  EXPECT_EQ(Object::FindByInstanceID(id), kept.get()) << "left over objects move to the unowned registry";
  kept.reset();
  EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
}
