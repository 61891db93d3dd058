// The analytics stand-in: the JSON-lines record, the dependency check and the collector.
#include "platform/sdk/analytics/analytics_platform.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/platform/net/test_http_server.h"
#include "tests/platform/sdk/analytics/analytics_fixture.h"

namespace {

using Json = nlohmann::json;
using sdk::analytics::AnalyticsPlatform;
using sdk::analytics::DependencyStatus;
using sdk::analytics::Parameter;

// Gives the shared fixture a name of its own for this suite and serves as the base of
// CollectorTest.
class AnalyticsPlatformTest : public sdk::testing::AnalyticsFixture {};

TEST_F(AnalyticsPlatformTest, EventsAreJsonLinesWithTypedParametersTimeSessionAndUserData) {
  // Must come before the first Default() call: the session id is the whole second at which the
  // service is created, here 1700000000 from 1700000000.25.
  engine->clock().SetUtcNow(1700000000.25);
  AnalyticsPlatform& platform = AnalyticsPlatform::Default();
  platform.LogEvent("app_start");
  platform.SetUserId("1700000000x4242x17");
  platform.SetUserProperty("vy_buildprofile", "desktop");
  // One value of each kind. The integer 1 << 40 does not fit in 32 bits, and 2.0 could be mistaken
  // for an integer if it were written without its fraction.
  platform.LogEvent("ad_impression", {{"ad_platform", "MAX"}, {"value", 0.25}, {"scene_number", 3},
                                      {"big", int64_t{1} << 40}, {"whole", 2.0}, {"empty", ""}});

  const std::vector<std::string> lines = RecordLines();
  // The user id adds no line of its own, whereas the property does. That makes three lines, while
  // EventCount further down stays at 2.
  ASSERT_EQ(lines.size(), 3u) << "two events and one user property, each one line";
  const Json first = Json::parse(lines[0]);
  EXPECT_EQ(first["event"], "app_start");
  EXPECT_TRUE(first["params"].is_object() && first["params"].empty());
  EXPECT_NEAR(first["time"].get<double>(), 1700000000.25, 0.01) << "time is the engine clock's UTC";
  EXPECT_EQ(first["session"], platform.SessionId());
  EXPECT_EQ(platform.SessionId(), 1700000000) << "the session is the UTC second the service started at";
  EXPECT_FALSE(first.contains("user_id")) << "no user id was set yet";

  const Json property = Json::parse(lines[1]);
  EXPECT_EQ(property["user_property"], "vy_buildprofile");
  EXPECT_EQ(property["value"], "desktop");

  const Json second = Json::parse(lines[2]);
  EXPECT_EQ(second["event"], "ad_impression");
  EXPECT_EQ(second["user_id"], "1700000000x4242x17");
  EXPECT_EQ(second["user"]["vy_buildprofile"], "desktop");
  const Json& p = second["params"];
  EXPECT_TRUE(p["ad_platform"].is_string());
  EXPECT_TRUE(p["value"].is_number_float());
  EXPECT_TRUE(p["scene_number"].is_number_integer());
  EXPECT_EQ(p["big"].get<int64_t>(), int64_t{1} << 40);
  EXPECT_TRUE(p["whole"].is_number_float()) << "a floating-point 2 stays floating point: " << lines[2];
  EXPECT_EQ(p["empty"], "");
  // The parameters keep the order they were given in.
  EXPECT_LT(lines[2].find("\"ad_platform\""), lines[2].find("\"value\""));
  // Order is checked on the raw text because the parsed Json object sorts its keys and would hide
  // a change.
  EXPECT_LT(lines[2].find("\"value\""), lines[2].find("\"scene_number\""));
  EXPECT_EQ(platform.EventCount(), 2u);

  // Clearing a property removes it from later events.
  platform.SetUserProperty("vy_buildprofile", "");
  // The property was the only one set, so once it is cleared the whole "user" object has to be
  // absent from the event.
  platform.LogEvent("later");
  EXPECT_FALSE(Json::parse(RecordLines().back()).contains("user"));
}

// Resetting the default service stands in for a restart, and the file on disk is what links the
// two halves. Two lines in total also show that the newline inside the parameter was escaped and
// did not split the record.
TEST_F(AnalyticsPlatformTest, RecordIsAppendedAcrossRestartsAndSurvivesOddText) {
  AnalyticsPlatform::Default().LogEvent("one", {{"text", "quote \" newline \n and \xff bad byte"}});
  AnalyticsPlatform::ResetDefault();  // a new process
  AnalyticsPlatform::Default().LogEvent("two");
  const std::vector<std::string> lines = RecordLines();
  ASSERT_EQ(lines.size(), 2u) << "the record is appended to, never replaced";
  // With exceptions turned off, bad JSON gives a discarded value, so the assertion can print the
  // offending line.
  const Json first = Json::parse(lines[0], nullptr, false);
  ASSERT_FALSE(first.is_discarded()) << lines[0];
  // The first 22 characters end just before the invalid byte. What replaces that byte is left
  // open; the line merely has to be valid JSON.
  EXPECT_EQ(first["params"]["text"].get<std::string>().substr(0, 22), "quote \" newline \n and ");
  EXPECT_EQ(Json::parse(lines[1])["event"], "two");
}

TEST_F(AnalyticsPlatformTest, DependencyCheckAnswersOnAWorkerThreadAndCanBeSetToFail) {
  struct Case {
    DependencyStatus outcome;
    bool available;
  };
  for (const Case& c : {Case{DependencyStatus::Available, true}, Case{DependencyStatus::UnavailableMissing, false},
                        Case{DependencyStatus::UnavailableUpdating, false}}) {
    SCOPED_TRACE(std::string(sdk::analytics::DependencyStatusName(c.outcome)));
    // Every case needs a fresh service, or the answer of the previous check could carry over.
    AnalyticsPlatform::ResetDefault();
    AnalyticsPlatform& platform = AnalyticsPlatform::Default();
    platform.SetDependencyOutcome(c.outcome);
    platform.SetDependencyDelayMilliseconds(5);
    std::atomic<int> calls{0};
    // Starts with a status that none of the cases uses, so a callback that never ran cannot pass
    // as a correct answer.
    std::atomic<DependencyStatus> seen{DependencyStatus::UnavailableOther};
    std::thread::id answerThread;
    std::mutex mutex;
    // The callback refers to locals of this loop round, so the wait below has to finish before the
    // round ends and they are destroyed.
    platform.CheckAndFixDependenciesAsync([&](DependencyStatus status) {
      std::lock_guard lock(mutex);
      answerThread = std::this_thread::get_id();
      seen = status;
      ++calls;
    });
    platform.WaitForDependencyCheck();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(seen.load(), c.outcome);
    EXPECT_EQ(platform.IsAvailable(), c.available);
    // The thread id is not atomic, so it is read under the same mutex the callback held when
    // writing it.
    std::lock_guard lock(mutex);
    EXPECT_NE(answerThread, std::this_thread::get_id()) << "the answer comes from a worker thread";
  }
}

// A collector that keeps every body it was sent, can be made to fail, and can hold its answer.
class CollectorTest : public AnalyticsPlatformTest {
 protected:
  void SetUp() override {
    AnalyticsPlatformTest::SetUp();
    // The handler runs on a server thread, which is why it shares state with the test through a
    // mutex and atomics. It is installed before the server starts, so no request can arrive
    // without it.
    server.Server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      // Waits while the test holds the answer, for at most 10,000 sleeps of a millisecond, so at
      // least about ten seconds. It also ends when the server is stopping, so a failed test does
      // not leave the shutdown waiting. The mutex is taken only afterwards, or BodyCount and
      // Received would block meanwhile.
      for (int i = 0; i < 10000 && hold && !server.Stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::lock_guard lock(mutex);
      contentType = req.get_header_value("Content-Type");
      // A refused body is not stored, so Received shows just what was accepted and a later retry
      // does not appear as a duplicate.
      if (failing) {
        res.status = 503;
        return;
      }
      bodies.push_back(req.body);
      res.status = 204;
    });
    ASSERT_TRUE(server.Start());
  }

  // Every line the collector accepted, in order.
  std::vector<std::string> Received() {
    // Joins the lines of all accepted bodies, so the result does not depend on how they were split
    // into batches. A line without a closing newline is left out, so a body lacking its final one
    // would fail the comparison with the record.
    std::lock_guard lock(mutex);
    std::vector<std::string> lines;
    for (const std::string& body : bodies) {
      size_t start = 0;
      for (size_t end; (end = body.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(body.substr(start, end - start));
    }
    return lines;
  }
  size_t BodyCount() {
    std::lock_guard lock(mutex);
    return bodies.size();
  }

  engine::testing::TestHttpServer server;
  std::mutex mutex;
  std::vector<std::string> bodies;
  std::string contentType;
  std::atomic<bool> failing{false};
  std::atomic<bool> hold{false};
};

// Sets a batch size of 3 and an interval of 2 seconds, then checks each trigger separately: the
// third event completes a batch, and the fourth on its own has to wait for the interval.
TEST_F(CollectorTest, BatchesAreFullOrOneIntervalOld) {
  AnalyticsPlatform& platform = AnalyticsPlatform::Default();
  platform.SetBatchLines(3);
  platform.SetFlushIntervalSeconds(2.0);
  platform.SetCollectorUrl(server.Url("/collect"));
  platform.LogEvent("e1");
  platform.LogEvent("e2");
  engine->Run(30);  // half a second: neither a full batch nor an interval
  EXPECT_EQ(BodyCount(), 0u);
  EXPECT_EQ(platform.PendingUploadLines(), 2u);

  platform.LogEvent("e3");
  ASSERT_TRUE(engine->RunUntil([&] { return platform.UploadedLines() == 3; }, 600));
  EXPECT_EQ(BodyCount(), 1u) << "three lines make one batch";
  EXPECT_EQ(Received(), RecordLines()) << "the collector gets the record's lines as they are";
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(contentType, "application/x-ndjson");
  }

  platform.LogEvent("e4");
  // The start is taken after the event is logged. The check asks for one second at least, below
  // the two-second interval, so it tells waiting from immediate sending without fixing the exact
  // moment.
  const double start = engine->clock().RealtimeSinceStartup();
  ASSERT_TRUE(engine->RunUntil([&] { return platform.UploadedLines() == 4; }, 600));
  EXPECT_GE(engine->clock().RealtimeSinceStartup() - start, 1.0) << "a partial batch waits for the interval";
  EXPECT_EQ(Received(), RecordLines());
  EXPECT_EQ(platform.PendingUploadLines(), 0u);
}

TEST_F(CollectorTest, PostingNeverHoldsUpAFrame) {
  AnalyticsPlatform& platform = AnalyticsPlatform::Default();
  platform.SetCollectorUrl(server.Url("/collect"));
  // Set before the flush, so the post is sure to be unanswered while the frames below run.
  hold = true;  // the collector takes its time until the test lets it answer
  platform.LogEvent("slow");
  platform.Flush();
  ASSERT_TRUE(platform.IsPosting());
  // Five frames add five events, so with "slow" the record holds 1 + 5 = 6 lines although the post
  // is still open.
  for (int i = 0; i < 5; ++i) {
    engine->Step();
    platform.LogEvent("meanwhile");
  }
  EXPECT_TRUE(platform.IsPosting()) << "frames ran on while the collector had not answered";
  EXPECT_EQ(RecordLines().size(), 6u) << "events written during the post are in the record at once";
  hold = false;
  ASSERT_TRUE(engine->RunUntil([&] { return !platform.IsPosting(); }, 2000));
  // The open post carried one line. Events logged after it began are not added to it and need the
  // second flush to go out.
  EXPECT_EQ(platform.UploadedLines(), 1u);
  platform.Flush();
  ASSERT_TRUE(engine->RunUntil([&] { return platform.UploadedLines() == 6; }, 2000));
  EXPECT_EQ(Received(), RecordLines());
}

TEST_F(CollectorTest, FailedPostsWarnKeepTheLinesAndDeliverThemLaterAndAfterARestart) {
  // A pointer instead of a reference, because ResetDefault replaces the service and the variable
  // has to be aimed at the new one.
  AnalyticsPlatform* platform = &AnalyticsPlatform::Default();
  platform->SetFlushIntervalSeconds(0.5);
  platform->SetCollectorUrl(server.Url("/collect"));
  failing = true;
  platform->LogEvent("kept1");
  platform->LogEvent("kept2");
  platform->Flush();
  // Waits until no post is under way as well, so the pending count below is not read in the middle
  // of a retry.
  ASSERT_TRUE(engine->RunUntil([&] { return platform->FailedPosts() >= 1 && !platform->IsPosting(); }, 2000));
  EXPECT_TRUE(engine::Log::CapturedContains("post of 2 events to the collector failed", engine::LogLevel::Warning));
  EXPECT_EQ(platform->PendingUploadLines(), 2u);
  EXPECT_EQ(RecordLines().size(), 2u) << "a failed post takes nothing from the record";

  // Restart while the collector is still down: the new process knows what is not delivered.
  AnalyticsPlatform::ResetDefault();
  platform = &AnalyticsPlatform::Default();
  platform->SetFlushIntervalSeconds(0.5);
  platform->SetCollectorUrl(server.Url("/collect"));
  // The new service has logged nothing yet, so these 2 lines can only be known from what was left
  // on disk.
  EXPECT_EQ(platform->PendingUploadLines(), 2u);
  platform->LogEvent("after-restart");

  failing = false;
  // Three lines are due: two from before the restart and one after it. The half-second interval
  // triggers the retry without a call to Flush.
  ASSERT_TRUE(engine->RunUntil([&] { return platform->PendingUploadLines() == 0 && !platform->IsPosting(); }, 3000));
  EXPECT_EQ(Received(), RecordLines()) << "every line arrives once, in order";

  // A further restart posts nothing again.
  AnalyticsPlatform::ResetDefault();
  AnalyticsPlatform::Default().SetCollectorUrl(server.Url("/collect"));
  // Delivery progress has to outlast the restart as well; if it did not, all three lines would
  // count as pending and be sent twice.
  EXPECT_EQ(AnalyticsPlatform::Default().PendingUploadLines(), 0u);
}

// A URL with another scheme is refused with a warning and leaves the collector unset. Flush then
// starts no post, but the event is still written to the local record.
TEST_F(CollectorTest, OnlyHttpCollectorsAreUsed) {
  AnalyticsPlatform& platform = AnalyticsPlatform::Default();
  platform.SetCollectorUrl("file:///tmp/collector");
  EXPECT_EQ(platform.CollectorUrl(), "");
  EXPECT_TRUE(engine::Log::CapturedContains("collector URL refused", engine::LogLevel::Warning));
  platform.LogEvent("local-only");
  platform.Flush();
  EXPECT_FALSE(platform.IsPosting());
  EXPECT_EQ(RecordLines().size(), 1u);
}

}  // namespace
