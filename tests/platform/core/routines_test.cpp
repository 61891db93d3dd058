/*
 * Runs coroutines on a behaviour and checks the exact frame in which each wait lets them go on.
 * The engine uses a simulated clock at ten frames a second, so Run(n) advances a known time and
 * the frame numbers are repeatable. Routines write to Host's log with the current frame attached,
 * or count ticks, and the tests compare those after running. The rest covers what ends a routine
 * early, and calls scheduled by method name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"

using namespace engine;

namespace {

struct Host : Behaviour {
  ENGINE_COMPONENT(Host)
  std::vector<std::string> log;
  int ticks = 0;
  void Tick() { ++ticks; }
  void DeclareMessages(MessageTable& t) override { t.On("Tick", &Host::Tick); }
  // Adds the frame count to the text, so one comparison checks both order and timing, as in
  // "next@1".
  void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }
};

Routine Steps(Host* h) {
  h->Note("start");
  co_await NextFrame{};
  h->Note("next");
  co_await WaitForSeconds(0.5);
  h->Note("half");
  co_await WaitForEndOfFrame{};
  h->Note("eof");
}

Routine Inner(Host* h, int n) {
  for (int i = 0; i < n; ++i) co_await NextFrame{};
  h->Note("inner done");
}

Routine Outer(Host* h) {
  h->Note("outer");
  co_await Inner(h, 2);
  h->Note("outer after");
  co_await Inner(h, 1);
  h->Note("outer end");
}

// Has no end of its own, so it runs until something stops it. Each resume adds a tick, which shows
// whether it is still being resumed.
Routine Forever(Host* h) {
  while (true) {
    ++h->ticks;
    co_await NextFrame{};
  }
}

class RoutinesTest : public ::testing::Test {
 protected:
  Engine engine{ClockMode::Simulated, 10};  // 0.1 s frames
  GameObject* go = GameObject::Create("Host");
  Host* host = go->AddComponent<Host>();
};

}  // namespace

TEST_F(RoutinesTest, WaitsResumeWhenDue) {
  RoutineHandle h = host->StartCoroutine(Steps(host));
  EXPECT_EQ(host->log, (std::vector<std::string>{"start@0"})) << "runs to its first wait at once";
  // The first wait ends on frame 1, at 0.1 s. Half a second more is due at 0.6 s, frame 6, and the
  // end of that same frame releases the last wait. The seventh frame is spare.
  engine.Run(7);
  EXPECT_EQ(host->log, (std::vector<std::string>{"start@0", "next@1", "half@6", "eof@6"}));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

TEST_F(RoutinesTest, NestedRoutinesRunToTheirEndBeforeTheCallerGoesOn) {
  RoutineHandle h = host->StartCoroutine(Outer(host));
  // The first Inner starts in frame 0 and ends on frame 2. The caller goes on in that frame and
  // starts the second Inner at once, which needs one more frame and ends on frame 3.
  engine.Run(5);
  EXPECT_EQ(host->log, (std::vector<std::string>{"outer@0", "inner done@2", "outer after@2", "inner done@3", "outer end@3"}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutinesTest, TimeScaleZeroStopsGameTimeWaitsOnly) {
  engine.clock().SetTimeScale(0);
  // The host is passed as a parameter and not captured. Parameters are copied into the coroutine's
  // frame, while captures live in the lambda object, which is gone after this statement though the
  // routine still waits.
  host->StartCoroutine([](Host* h) -> Routine {
    co_await WaitForSeconds(0.2);
    h->Note("game");
  }(host));
  host->StartCoroutine([](Host* h) -> Routine {
    co_await WaitForSecondsRealtime(0.2);
    h->Note("real");
  }(host));
  host->StartCoroutine([](Host* h) -> Routine {
    co_await NextFrame{};
    h->Note("frame");
  }(host));
  engine.Run(10);
  EXPECT_EQ(host->log, (std::vector<std::string>{"frame@1", "real@2"}));
  engine.clock().SetTimeScale(1);
  // Game time stood still for ten frames, so the whole 0.2 s is still to be waited: two frames at
  // 0.1 s end on frame 12.
  engine.Run(2);
  EXPECT_EQ(host->log.back(), "game@12");
}

TEST_F(RoutinesTest, WaitUntilAndWaitingForAnotherRoutine) {
  bool open = false;
  RoutineHandle worker = host->StartCoroutine(Inner(host, 3));
  host->StartCoroutine([](Host* h, bool* gate, RoutineHandle w) -> Routine {
    co_await WaitUntil([gate] { return *gate; });
    h->Note("gate");
    co_await w;
    h->Note("worker seen");
  }(host, &open, worker));
  engine.Run(2);
  // Set between frames 2 and 3, so the condition first holds on frame 3. The worker finishes
  // earlier in that frame, and waiting on a finished routine lets the caller go on without losing
  // a frame.
  open = true;
  engine.Run(3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"inner done@3", "gate@3", "worker seen@3"}));
}

TEST_F(RoutinesTest, StoppedByHandleByNameOrAll) {
  RoutineHandle a = host->StartCoroutine(Forever(host));
  host->StartCoroutine("named", Forever(host));
  host->StartCoroutine("named", Forever(host));
  EXPECT_EQ(host->RunningRoutineCount(), 3u);
  // Two routines share this name and both end, which takes the count from three to one.
  host->StopCoroutine("named");
  EXPECT_EQ(host->RunningRoutineCount(), 1u);
  host->StopCoroutine(a);
  EXPECT_FALSE(a.IsRunning());
  // Starting each routine already added a tick, so the count is cleared before checking that no
  // more are added.
  host->ticks = 0;
  engine.Run(3);
  EXPECT_EQ(host->ticks, 0);
  host->StartCoroutine(Forever(host));
  host->StopAllCoroutines();
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(RoutinesTest, EndWithTheirObjectAndRefuseInactiveObjects) {
  RoutineHandle h = host->StartCoroutine(Forever(host));
  go->SetActive(false);
  EXPECT_FALSE(h.IsRunning()) << "deactivating ends routines";
  // Switching the object back on does not bring its old routines back; the tick count stays the
  // same.
  go->SetActive(true);
  int before = host->ticks;
  engine.Run(2);
  EXPECT_EQ(host->ticks, before);

  h = host->StartCoroutine(Forever(host));
  Object::Destroy(go);
  engine.Step();
  EXPECT_FALSE(h.IsRunning()) << "destroying ends routines";

  // The first object has been destroyed, so go and host must not be used from here on and a new
  // pair is made.
  GameObject* off = GameObject::Create("Off");
  auto* offHost = off->AddComponent<Host>();
  off->SetActive(false);
  Log::BeginCapture();
  RoutineHandle none = offHost->StartCoroutine(Forever(offHost));
  EXPECT_FALSE(none.IsRunning());
  EXPECT_TRUE(Log::CapturedContains("inactive", LogLevel::Error));
  Log::EndCapture();
}

TEST_F(RoutinesTest, DisablingTheBehaviourDoesNotStopItsRoutines) {
  RoutineHandle h = host->StartCoroutine(Forever(host));
  host->set_enabled(false);
  engine.Run(2);
  EXPECT_TRUE(h.IsRunning());
}

TEST_F(RoutinesTest, ARoutineMayDeactivateItsOwnObject) {
  RoutineHandle h = host->StartCoroutine([](GameObject* self) -> Routine {
    co_await NextFrame{};
    // The routine is running when its object goes inactive, so it still carries on to the next
    // co_await. Its frame has to outlive this call; it is just not resumed afterwards.
    self->SetActive(false);
    co_await NextFrame{};
    ADD_FAILURE() << "resumed after its object went inactive";
  }(go));
  engine.Run(3);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutinesTest, InvokeByNameRepeatsAndCancels) {
  // Both schedules use one name and are counted together. The single call is due at 0.25 s and
  // runs on the first frame past that; the repeating one runs at 1.0 s and then each 0.5 s. That
  // makes 1 tick after 3 frames, 2 after 10 and 4 after 20.
  host->Invoke("Tick", 0.25f);
  host->InvokeRepeating("Tick", 1.0f, 0.5f);
  EXPECT_TRUE(host->IsInvoking("Tick"));
  engine.Run(3);
  EXPECT_EQ(host->ticks, 1) << "0.25 s call ran on frame 3 (0.3 s)";
  engine.Run(7);  // 1.0 s
  EXPECT_EQ(host->ticks, 2);
  engine.Run(10);  // 2.0 s: 1.5 and 2.0
  EXPECT_EQ(host->ticks, 4);
  host->CancelInvoke("Tick");
  EXPECT_FALSE(host->IsInvoking());
  engine.Run(10);
  EXPECT_EQ(host->ticks, 4);

  Log::BeginCapture();
  host->Invoke("NoSuchMethod", 0);
  engine.Step();
  EXPECT_TRUE(Log::CapturedContains("NoSuchMethod", LogLevel::Error));
  Log::EndCapture();
}

// A routine started during Update (or Start) began its wait in this frame: it goes on in
// the next frame's routine pass, never in this one's.
TEST_F(RoutinesTest, ARoutineStartedInUpdateWaitsForTheNextFrame) {
  struct Starter : Behaviour {
    Host* host = nullptr;
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      // Started on frame 1, so the log begins with "start@1". The half second counts from frame 2,
      // at 0.2 s, and is due at 0.7 s, which is frame 7.
      StartCoroutine(Steps(host));
    }
  };
  auto* starter = go->AddComponent<Starter>();
  starter->host = host;
  engine.Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"start@1"}));
  engine.Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"start@1", "next@2"}));
  engine.Run(5);
  EXPECT_EQ(host->log, (std::vector<std::string>{"start@1", "next@2", "half@7", "eof@7"}));
}
