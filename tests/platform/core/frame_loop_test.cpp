// The frame loop: which components get which frame callbacks, in which order, and the order
// of a whole frame's phases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;
// Set while a test of the fixture runs and null otherwise, in which case Note drops the event.
Events* g_log = nullptr;

void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

struct Quiet : Behaviour {};
struct UpdatesOnly : Behaviour {
  std::string label = "u";
  void Update() override { Note(label + ":Update"); }
};
struct LateOnly : Behaviour {
  void LateUpdate() override { Note("late:LateUpdate"); }
};
struct GuiBase : Behaviour {
  void OnGUI() override { Note("gui:OnGUI"); }
};
// The mask has to count an override found in a base between this type and Behaviour, not just one
// declared here.
struct GuiDerived : GuiBase {};  // inherits its base's override
// The override is private, so its name cannot be used from outside the class, yet a virtual call
// through Behaviour still reaches it.
struct HiddenUpdate : Behaviour {
 private:
  void Update() override { Note("hidden:Update"); }
};
// With two functions named Update, taking the address of Overloaded::Update is ambiguous unless a
// target type picks one.
struct Overloaded : Behaviour {
  void Update() override { Note("overloaded:Update"); }
  void Update(int) {}
};
struct Everything : Behaviour {
  std::string label = "all";
  void Update() override { Note(label + ":Update"); }
  void LateUpdate() override { Note(label + ":LateUpdate"); }
  void OnGUI() override { Note(label + ":OnGUI"); }
};

static_assert(FrameCallsOf<Quiet>() == FrameCalls::NONE);
static_assert(FrameCallsOf<Transform>() == FrameCalls::NONE);
static_assert(FrameCallsOf<UpdatesOnly>() == FrameCalls::UPDATE);
static_assert(FrameCallsOf<LateOnly>() == FrameCalls::LATE_UPDATE);
static_assert(FrameCallsOf<GuiDerived>() == FrameCalls::ON_GUI);
static_assert(FrameCallsOf<Everything>() == FrameCalls::ALL);
// What cannot be seen from outside counts as overridden: calling an empty one is harmless.
static_assert(FrameCallsOf<HiddenUpdate>() & FrameCalls::UPDATE);
static_assert(FrameCallsOf<Overloaded>() & FrameCalls::UPDATE);

// Members are destroyed in reverse order, so the log goes before the engine. TearDown clears g_log
// first, which keeps callbacks made while the engine shuts down from writing to a log that is
// gone.
class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  // Hands over the events so far and leaves the log empty, so each check sees just what happened
  // since the last one.
  Events Take() {
    Events out;
    out.swap(log);
    return out;
  }
  Engine engine;
  Events log;
};

}  // namespace

// The registry's ways (by registered name, by a hand-written factory) are tested with it.
TEST_F(FrameLoopTest, EachWayOfAddingAComponentGivesItTheCallbacksItHas) {
  GameObject* go = GameObject::Create("Host");
  struct Case {
    const char* how;
    Component* component;
    uint8_t calls;
  } cases[] = {
      {"by type, none overridden", go->AddComponent<Quiet>(), FrameCalls::NONE},
      {"by type, an inherited override", go->AddComponent<GuiDerived>(), FrameCalls::ON_GUI},
      {"by type, LateUpdate only", go->AddComponent<LateOnly>(), FrameCalls::LATE_UPDATE},
      {"as a built instance", go->AddComponentInstance(std::make_unique<Everything>()), FrameCalls::ALL},
      {"as a built instance of a quiet type", go->AddComponentInstance(std::make_unique<Quiet>()), FrameCalls::ALL},
      {"the object's Transform", go->transform(), FrameCalls::NONE},
  };
  // Adding by type narrows the mask to the calls the type overrides. An instance handed over
  // already built gets the full mask, even the quiet one.
  for (const Case& c : cases) {
    ASSERT_NE(c.component, nullptr) << c.how;
    EXPECT_EQ(c.component->FrameCallMask(), c.calls) << c.how;
  }
  // The four are GuiDerived, LateOnly, Everything and the Quiet that was handed over as an
  // instance.
  EXPECT_EQ(engine.LiveComponentCount(), 4u) << "Quiet added by type and the Transform are in no frame list";
  engine.Step();
  // The built Quiet is called in each pass too, but its callbacks are empty and leave no event.
  EXPECT_EQ(Take(), (Events{"all:Update", "late:LateUpdate", "all:LateUpdate", "gui:OnGUI", "all:OnGUI"}))
      << "each pass in activation order";
}

// Disabling most components leaves holes that the end of the frame closes up; the
// survivors must still be found where they now are, so switching one off stops it.
TEST_F(FrameLoopTest, ClosingUpTheListsKeepsEveryComponentSwitchable) {
  GameObject* go = GameObject::Create("Host");
  std::vector<Everything*> all;
  for (int i = 0; i < 12; ++i) {
    all.push_back(go->AddComponent<Everything>());
    all.back()->label = std::to_string(i);
  }
  engine.Step();
  Take();
  // Keeps 3, 7 and 11 and switches off the other nine.
  for (int i = 0; i < 12; ++i)
    if (i % 4 != 3) all[i]->set_enabled(false);
  engine.Step();  // holes closed at its end
  EXPECT_EQ(Take(), (Events{"3:Update", "7:Update", "11:Update", "3:LateUpdate", "7:LateUpdate", "11:LateUpdate",
                            "3:OnGUI", "7:OnGUI", "11:OnGUI"}));
  // After the holes closed, 7 no longer sits at its first place in the lists. Switching it off by
  // a stale place would miss it or hit another component.
  all[7]->set_enabled(false);
  all[0]->set_enabled(true);
  engine.Step();
  EXPECT_EQ(Take(), (Events{"3:Update", "11:Update", "0:Update", "3:LateUpdate", "11:LateUpdate", "0:LateUpdate",
                            "3:OnGUI", "11:OnGUI", "0:OnGUI"}))
      << "7 is off; 0 is back, at the end of the order";
  // 11 now stands before 0, so this takes an entry out of the middle; 7 then comes back behind 0,
  // giving 3, 0, 7.
  Object::DestroyImmediate(all[11]);
  all[7]->set_enabled(true);
  engine.Step();
  EXPECT_EQ(Take(), (Events{"3:Update", "0:Update", "7:Update", "3:LateUpdate", "0:LateUpdate", "7:LateUpdate",
                            "3:OnGUI", "0:OnGUI", "7:OnGUI"}));
  EXPECT_EQ(engine.LiveComponentCount(), 3u);
}

namespace {

// Logs each hook of an engine system, to show where the hooks fall among the component callbacks.
struct PhaseSystem : EngineSystem {
  void OnFrameBegin() override { Note("system:FrameBegin"); }
  void OnPhysics() override { Note("system:Physics"); }
  void OnRender() override { Note("system:Render"); }
  void OnGUIBegin() override { Note("system:GUIBegin"); }
  void OnGUIEnd() override { Note("system:GUIEnd"); }
  void OnFrameEnd() override { Note("system:FrameEnd"); }
};

struct Victim : Behaviour {
  void OnDisable() override { Note("victim:OnDisable"); }
  void OnDestroy() override { Note("victim:OnDestroy"); }
};

// Its first Update destroys the victim and queues end-of-frame work. Clearing the pointer makes
// this happen once, and the log then shows that the victim's callbacks come before that work.
struct PhaseRecorder : Behaviour {
  GameObject* victim = nullptr;
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (!victim) return;
    Object::Destroy(victim);
    victim = nullptr;
    Engine::Current().AtEndOfFrame([] { Note("end-of-frame work"); });
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnGUI() override { Note("OnGUI"); }
  void Called() { Note("Invoke"); }
  // Invoke takes the method by name, so the name must be tied to the method here.
  void DeclareMessages(MessageTable& t) override { t.On("Called", &PhaseRecorder::Called); }
};

// Both waits end within one step when the routine is started before it: the first after Update and
// the zero-delay Invoke, the second once the GUI pass is over.
Routine NextFrameThenEnd() {
  co_await NextFrame{};
  Note("routine:NextFrame");
  co_await WaitForEndOfFrame{};
  Note("routine:EndOfFrame");
}

}  // namespace

TEST_F(FrameLoopTest, AFrameRunsItsPhasesInTheEngineOrder) {
  engine.System<PhaseSystem>();
  GameObject* go = GameObject::Create("Host");
  auto* r = go->AddComponent<PhaseRecorder>();
  r->victim = GameObject::Create("Victim");
  r->victim->AddComponent<Victim>();
  r->StartCoroutine(NextFrameThenEnd());
  r->Invoke("Called", 0);
  engine.Step();
  // Start comes before physics and Update after it. The victim marked in Update lives through
  // rendering and GUI, and is destroyed after the systems' OnFrameEnd.
  EXPECT_EQ(Take(), (Events{"system:FrameBegin", "Start", "system:Physics", "Update", "Invoke", "routine:NextFrame",
                            "LateUpdate", "system:Render", "system:GUIBegin", "OnGUI", "system:GUIEnd",
                            "routine:EndOfFrame", "system:FrameEnd", "victim:OnDisable", "victim:OnDestroy",
                            "end-of-frame work"}));
  EXPECT_EQ(GameObject::Find("Victim"), nullptr);
}
