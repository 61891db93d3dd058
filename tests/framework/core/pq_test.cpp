// PQ: priority order, one job at a time, longest waits in real time, duplicate ids, the
// "tq: " lines, and creating the queue on the root.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/framework/core/framework_test_env.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using Veyra::PQ;
using Veyra::TaskPriority;

class PQTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    queue = engine::GameObject::Create("Queue")->AddComponent<PQ>();
  }

  /// A job that records its start and end and runs until `release` is set.
  engine::Routine Job(std::string name, bool* release) {
    // Calling Job only creates the routine; this line runs when the queue starts it, so the entry
    // marks the start and not the AddTask call. The name is taken by value because the routine
    // outlives the caller's temporary string, and the bool behind `release` must live as long as
    // the job.
    events.push_back("start " + name);
    while (!*release) co_await engine::NextFrame{};
    events.push_back("end " + name);
  }

  /// Runs until the runner's first half second has passed.
  void PassStartDelay() { engine->RunFor(0.6); }

  veyra_test::SceneRef<PQ> queue{"queue"};
  std::vector<std::string> events;
};

TEST_F(PQTest, HigherPriorityRunsFirstOneAfterAnother) {
  bool first = false, low = false, medium = false, high = false;
  PQ::AddTask("first", Job("first", &first), TaskPriority::Low, nullptr, nullptr, -1);
  PassStartDelay();
  ASSERT_EQ(events, std::vector<std::string>{"start first"});
  // Added from lowest to highest priority, the reverse of the expected order, so arrival order
  // cannot produce the result.
  PQ::AddTask("A", Job("A", &low), TaskPriority::Low, nullptr, nullptr, -1);
  PQ::AddTask("B", Job("B", &medium), TaskPriority::Medium, nullptr, nullptr, -1);
  PQ::AddTask("C", Job("C", &high), TaskPriority::High, nullptr, nullptr, -1);
  engine->RunFor(30);
  EXPECT_EQ(events.size(), 1u) << "no-limit jobs wait for the running one however long";
  first = high = medium = low = true;  // each ends on its first resume
  engine->Run(20);
  EXPECT_EQ(events, (std::vector<std::string>{"start first", "end first", "start C", "end C", "start B", "end B", "start A",
                                              "end A"}));
  // The same order in the log, and each start after the previous end.
  int at = 0;
  for (const char* line : {"tq: start ExecuteTask (first)", "tq: end ExecuteTask (first)", "tq: start ExecuteTask (C)",
                           "tq: end ExecuteTask (C)", "tq: start ExecuteTask (B)", "tq: end ExecuteTask (B)",
                           "tq: start ExecuteTask (A)", "tq: end ExecuteTask (A)"}) {
    // Each search begins at the previous match, so a line logged too early is not found and gives
    // -1.
    at = LineIndex(line, at);
    ASSERT_GE(at, 0) << line;
  }
}

TEST_F(PQTest, EqualPrioritiesRunInArrivalOrder) {
  bool go = true;
  for (const char* id : {"1", "2", "3"}) PQ::AddTask(id, Job(id, &go), TaskPriority::Medium);
  ASSERT_EQ(queue->Tasks().size(), 3u);
  EXPECT_EQ(queue->Tasks().front().id, "1");
  EXPECT_EQ(queue->Tasks().back().id, "3");
  // Two seconds stay below the default wait of 5 s, so the order comes from arrival and not from
  // waits running out.
  engine->RunFor(2);
  EXPECT_EQ(events, (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
}

TEST_F(PQTest, ASecondJobWithAQueuedIdIsDroppedButARunningIdMayQueueAgain) {
  bool hold = false, other = true;
  int firstStarts = 0, secondStarts = 0;
  PQ::AddTask("x", Job("x1", &hold), TaskPriority::Low, [&] { ++firstStarts; });
  // The first x is still queued, because the start delay has not passed. The newcomer is dropped
  // whole: its High priority does not lift the queued job, and neither its body nor its start
  // callback runs.
  PQ::AddTask("x", Job("x2", &other), TaskPriority::High, [&] { ++secondStarts; });
  ASSERT_EQ(queue->Tasks().size(), 1u);
  EXPECT_EQ(queue->Tasks().front().priority, TaskPriority::Low) << "the first job's priority and callbacks stay";
  EXPECT_TRUE(PQ::HasTask("x"));
  PassStartDelay();
  EXPECT_FALSE(PQ::HasTask("x")) << "false once the job starts, not when it ends";
  EXPECT_EQ(queue->RunningCount(), 1);
  PQ::AddTask("x", Job("x3", &other), TaskPriority::Medium);
  EXPECT_TRUE(PQ::HasTask("x")) << "a running id does not block a new job";
  // x3 stays queued until x1 ends, since its default wait of 5 s is far from over; hence "end x1"
  // comes before "start x3".
  hold = true;
  engine->Run(10);
  EXPECT_EQ(firstStarts, 1);
  EXPECT_EQ(secondStarts, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"start x1", "end x1", "start x3", "end x3"}));
}

TEST_F(PQTest, AFiniteWaitStartsAlongsideTheRunningJobInRealTimeEvenWhilePaused) {
  bool hold = false, go = true;
  PQ::AddTask("long", Job("long", &hold), TaskPriority::High, nullptr, nullptr, -1);
  PassStartDelay();
  const double queuedAt = engine->clock().RealtimeSinceStartup();
  // With a job already running, Low priority alone would keep this one queued. The 20 is the
  // longest time it waits before it may start beside the running job.
  PQ::AddTask("orq.ad.interstitial", Job("ad", &go), TaskPriority::Low, nullptr, nullptr, 20);
  engine->clock().SetTimeScale(0);  // game time stands still; the wait counts real time
  // The limit of 60 * 30 frames is 30 s at 60 frames a second, which leaves room beyond the 20 s
  // wait. The tolerance of 0.1 s below is about six frames.
  ASSERT_TRUE(engine->RunUntil([&] { return events.size() > 1; }, 60 * 30));
  const double waited = engine->clock().RealtimeSinceStartup() - queuedAt;
  EXPECT_NEAR(waited, 20.0, 0.1);
  EXPECT_EQ(events[1], "start ad");
  EXPECT_EQ(queue->RunningCount(), 1) << "the ad job ended, the long one still runs";
}

TEST_F(PQTest, AtMostOneJobStartsPerFrame) {
  bool hold = false;
  // A wait of zero has run out from the beginning, so both jobs are due at the same check and only
  // the one-start-per-frame rule separates them.
  PQ::AddTask("a", Job("a", &hold), TaskPriority::Medium, nullptr, nullptr, 0);
  PQ::AddTask("b", Job("b", &hold), TaskPriority::Medium, nullptr, nullptr, 0);
  ASSERT_TRUE(engine->RunUntil([&] { return !events.empty(); }, 60));
  EXPECT_EQ(events, std::vector<std::string>{"start a"});
  engine->Step();
  EXPECT_EQ(events, (std::vector<std::string>{"start a", "start b"})) << "a zero wait starts beside a running job";
  EXPECT_EQ(queue->RunningCount(), 2);
}

TEST_F(PQTest, TwoIdleAdditionsInOneFrameStartOnSuccessiveChecks) {
  bool hold = false;
  PQ::AddTask("a", Job("a", &hold), TaskPriority::Medium, nullptr, nullptr, 5);
  PQ::AddTask("b", Job("b", &hold), TaskPriority::Medium, nullptr, nullptr, 5);
  PassStartDelay();
  // Together with the start delay this makes 4.6 s since b was queued, short of its 5 s. The
  // further 1.5 s bring it to 6.1 s, and b starts although a was not released.
  engine->RunFor(4);
  EXPECT_EQ(events, std::vector<std::string>{"start a"}) << "b waits while a runs and its 5 s have not run out";
  engine->RunFor(1.5);
  EXPECT_EQ(events, (std::vector<std::string>{"start a", "start b"}));
}

TEST_F(PQTest, AnInactiveQueueHoldsJobsAndTheirCountdown) {
  bool go = true;
  PQ::SetActive(false);
  EXPECT_TRUE(LogHas("I [veyra] tq: PQ active=False"));
  PQ::AddTask("a", Job("a", &go));
  // Ten seconds are twice the default wait, yet timeOut still reads 5: the countdown stands still
  // too. The runner's start delay is also over by then, so three frames are enough after the queue
  // is switched on.
  engine->RunFor(10);
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(queue->Tasks().front().timeOut, 5.0f);
  PQ::SetActive(true);
  EXPECT_TRUE(LogHas("I [veyra] tq: PQ active=True"));
  engine->Run(3);
  EXPECT_EQ(events, (std::vector<std::string>{"start a", "end a"}));
}

TEST_F(PQTest, CallbacksRunAtStartAndEndAndTheJobIsMarkedFinished) {
  bool go = false;
  std::vector<std::string> calls;
  PQ::AddTask(
      "cb", Job("cb", &go), TaskPriority::Medium, [&] { calls.push_back("onStart"); },
      [&] { calls.push_back("onEnd running=" + std::to_string(queue->RunningCount())); });
  PassStartDelay();
  // The job is still held, so only the start callback can have run.
  EXPECT_EQ(calls, std::vector<std::string>{"onStart"});
  go = true;
  engine->Run(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"onStart", "onEnd running=1"})) << "onEnd comes before the count drops";
  EXPECT_EQ(queue->RunningCount(), 0);
}

TEST_F(PQTest, MaxWaitTurnsIntoTheNoLimitMarkerAtMinusOne) {
  bool hold = false;
  // An inactive queue starts nothing and counts nothing down, so the stored waits can be read
  // exactly as AddTask left them.
  PQ::SetActive(false);
  PQ::AddTask("a", Job("a", &hold), TaskPriority::Medium, nullptr, nullptr, -1);
  PQ::AddTask("b", Job("b", &hold), TaskPriority::Medium, nullptr, nullptr, -0.5f);
  PQ::AddTask("c", Job("c", &hold), TaskPriority::Medium, nullptr, nullptr, -7);
  auto it = queue->Tasks().begin();
  // Waits of -1 and below become the marker: -1 and -7 both turn into NO_LIMIT, while -0.5 is kept
  // as given.
  EXPECT_EQ(it->timeOut, Veyra::PQTask::NO_LIMIT);
  EXPECT_FLOAT_EQ((++it)->timeOut, -0.5f);
  EXPECT_EQ((++it)->timeOut, Veyra::PQTask::NO_LIMIT);
}

// A running job whose routine the engine stops still ends: its end callback runs once, the
// running count drops, and the queue goes on with later jobs (the runner restarts on enable).
TEST_F(PQTest, AStoppedJobStillEndsAndLaterJobsStart) {
  enum class Stop { SwitchOffAndOn, DisableAndEnableTheComponent };
  for (Stop how : {Stop::SwitchOffAndOn, Stop::DisableAndEnableTheComponent}) {
    SCOPED_TRACE(how == Stop::SwitchOffAndOn ? "object switched off and on" : "component disabled and enabled");
    // Both ways run on the same fixture and queue, so the entries of the first pass must not count
    // in the second.
    events.clear();
    bool hold = false, go = true;
    int ends = 0;
    PQ::AddTask("held", Job("held", &hold), TaskPriority::Medium, nullptr, [&] { ++ends; }, -1);
    PassStartDelay();
    ASSERT_EQ(queue->RunningCount(), 1);
    if (how == Stop::SwitchOffAndOn) {
      // The stopped job is wound up inside this call: the checks below run before any further
      // frame.
      queue->gameObject()->SetActive(false);
      EXPECT_EQ(ends, 1) << "the stopped job's end callback runs";
      EXPECT_EQ(queue->RunningCount(), 0);
      EXPECT_TRUE(LogHas("W [veyra] tq: ExecuteTask (held) was stopped before its end"));
      EXPECT_TRUE(LogHas("I [veyra] tq: end ExecuteTask (held)"));
      queue->gameObject()->SetActive(true);
    } else {
      // Disabling a component leaves its routines running: the job goes on, one runner stays.
      queue->set_enabled(false);
      queue->set_enabled(true);
      EXPECT_EQ(queue->RunningCount(), 1);
      // The job was never stopped here, so it has to be released to end by itself.
      hold = true;
    }
    PQ::AddTask("next", Job("next", &go), TaskPriority::Medium, nullptr, nullptr, -1);
    // One second covers the start delay of a runner that was restarted by switching the object on.
    engine->RunFor(1);
    EXPECT_EQ(ends, 1) << "exactly once";
    EXPECT_EQ(queue->RunningCount(), 0);
    EXPECT_FALSE(PQ::HasTask("next")) << "a later job started";
    EXPECT_EQ(events.back(), "end next");
    EXPECT_EQ(std::count(events.begin(), events.end(), "start next"), 1) << "one runner, one start";
  }
}

TEST_F(PQTest, AJobStoppedByDestroyingTheQueueEndsOnce) {
  bool hold = false;
  std::vector<std::string> calls;
  PQ::AddTask(
      "held", Job("held", &hold), TaskPriority::Medium, [&] { calls.push_back("start"); },
      [&] { calls.push_back("end running=" + std::to_string(queue->RunningCount())); });
  PassStartDelay();
  engine::Object::Destroy(queue->gameObject());
  engine->Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "end running=1"})) << "onEnd before the count drops, as for a job run out";
  EXPECT_EQ(PQ::_instance(), nullptr);
}

// The same framework fixture with no queue object, so PQ::_instance is null at the start.
class PQWithoutQueueTest : public FrameworkTest {
 protected:
  std::vector<std::string> events;
};

TEST_F(PQWithoutQueueTest, AddingCreatesTheQueueOnTheRootAndWithoutARootReportsTheDroppedJob) {
  EXPECT_FALSE(PQ::HasTask("x")) << "no queue: nothing is queued";
  PQ::SetActive(false);
  EXPECT_FALSE(LogHas("tq: PQ active")) << "no queue: nothing to switch";
  auto orphan = [&]() -> engine::Routine {
    events.push_back("ran");
    co_return;
  };
  int starts = 0, ends = 0;
  EXPECT_FALSE(PQ::AddTask("x", orphan(), TaskPriority::Medium, [&] { ++starts; }, [&] { ++ends; }));
  EXPECT_FALSE(PQ::HasTask("x"));
  EXPECT_EQ(starts, 0) << "the job never started";
  EXPECT_EQ(ends, 1) << "its end is reported at once";
  EXPECT_TRUE(LogHas("E [veyra] tq: no queue for ExecuteTask (x): there is no framework root; the job is dropped"));

  UseSettings(SettingsJson());
  Veyra::VyApi* root = MakeRoot();
  ASSERT_NE(root->GetComponent<PQ>(), nullptr) << "the root adds its queue when it wakes";
  EXPECT_EQ(PQ::_instance(), root->GetComponent<PQ>());
  EXPECT_TRUE(PQ::AddTask("y", orphan()));
  EXPECT_FALSE(PQ::AddTask("y", orphan())) << "a queued id is not queued twice";
  EXPECT_TRUE(PQ::HasTask("y"));
  engine->RunFor(1);
  EXPECT_EQ(events, std::vector<std::string>{"ran"});
}

}  // namespace
}  // namespace veyra_test
