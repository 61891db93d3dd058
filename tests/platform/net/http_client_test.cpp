// HttpClient over libcurl against a real server on 127.0.0.1.
#include "platform/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/engine/core/clock.h"
#include "tests/platform/net/test_http_server.h"

namespace {

using engine::Clock;
using engine::ClockMode;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResult;

// Ends a wait whose request never completes. It sits above the longest request time-out used here,
// 10 seconds, so a working time-out always ends the wait first.
constexpr double GUARD_SECONDS = 20.0;  // generous: only a hang should ever reach it

// Polls once a frame (a few ms apart) until the request is done or the guard runs out.
bool WaitDone(HttpClient& client, const HttpRequest& request, Clock* clock = nullptr) {
  // The deadline uses steady wall time even when a simulated clock is passed in, so a clock that
  // stands still or races ahead can't stretch or cut the guard.
  const double end = Clock::SteadyNow() + GUARD_SECONDS;
  while (!request.IsDone() && Clock::SteadyNow() < end) {
    if (clock) clock->BeginFrame();
    client.Poll();
    // Checked again after Poll() so that a request that has just finished is returned without
    // another sleep.
    if (!request.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Reads the state afresh rather than reporting how the loop ended: a request that completes in
  // the last poll still counts as done.
  return request.IsDone();
}

// Unlike WaitDone() this looks at no request. It runs a fixed number of polls, which gives a
// callback that should not come the chance to show itself.
void PollFrames(HttpClient& client, int frames) {
  for (int i = 0; i < frames; ++i) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Builds 64 * 256 = 16384 bytes. Every round holds each byte value once, NUL and line breaks
// included, so treating the body as C text or translating newlines would change it.
std::string BinaryPayload() {
  std::string bytes;
  for (int round = 0; round < 64; ++round) {
    // Each round starts one value later: round 0 runs 0..255, round 1 runs 1..255 and then 0.
    // Neighbouring blocks therefore differ, and a lost or swapped block shows up in the
    // comparison.
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>((b + round) & 0xff));
  }
  return bytes;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    httplib::Server& s = server.Server();
    s.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex);
        seenTestHeader = req.get_header_value("X-Veyra-Test");
        seenSecondHeader = req.get_header_value("X-Second");
        seenUserAgent = req.get_header_value("User-Agent");
      }
      ++hits;
      res.set_content("hello world", "text/plain");
    });
    s.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits;
      res.status = std::stoi(req.matches[1]);
      res.set_content("status body " + std::string(req.matches[1]), "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      server.SleepInHandler(5.0);
      res.set_content("late", "text/plain");
    });
    s.Get("/delay", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      server.SleepInHandler(0.2);
      res.set_content("on time", "text/plain");
    });
    s.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(BinaryPayload(), "application/octet-stream");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(1u << 20, 'x'), "text/plain");  // arrives in many pieces
    });
    s.Get(R"(/redirect/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      const int left = std::stoi(req.matches[1]);
      if (left > 0) {
        res.set_redirect(server.Url("/redirect/" + std::to_string(left - 1)));
      } else {
        res.set_content("arrived", "text/plain");
      }
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      ++hits;
      {
        std::lock_guard lock(mutex);
        seenContentType = req.get_header_value("Content-Type");
      }
      res.status = req.body.empty() ? 400 : 201;
      res.set_content("got " + std::to_string(req.body.size()) + ": " + req.body, "text/plain");
    });
    ASSERT_TRUE(server.Start()) << "test server did not come up";
  }

  engine::testing::TestHttpServer server;
  std::mutex mutex;
  std::string seenTestHeader, seenSecondHeader, seenUserAgent, seenContentType;
  std::atomic<int> hits{0};
};

TEST_F(HttpClientTest, AnswerArrivesWithBodyStatusAndRequestHeaders) {
  HttpClient client;
  int calls = 0;
  auto request = client.Get(server.Url("/hello"), {{"X-Veyra-Test", "abc 123"}, {"X-Second", "two"}}, 5.0);
  ASSERT_NE(request, nullptr);
  // No Poll() has run yet, so the request must still be open here, which leaves time to attach the
  // callback below.
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Result(), HttpResult::InProgress);
  EXPECT_FALSE(request->HasError());
  request->SetCompletionCallback([&](HttpRequest& done) {
    ++calls;
    EXPECT_TRUE(done.IsDone());
    EXPECT_EQ(done.Text(), "hello world") << "the body is there when the callback runs";
  });

  ASSERT_TRUE(WaitDone(client, *request));
  // Polls on after completion: a client that reported the same request again would raise the count
  // above one.
  PollFrames(client, 3);
  EXPECT_EQ(calls, 1) << "the callback runs exactly once";
  EXPECT_EQ(request->Result(), HttpResult::Success);
  EXPECT_FALSE(request->HasError());
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Text(), "hello world");
  EXPECT_EQ(client.InFlightCount(), 0u);
  std::lock_guard lock(mutex);
  EXPECT_EQ(seenTestHeader, "abc 123");
  EXPECT_EQ(seenSecondHeader, "two");
  EXPECT_NE(seenUserAgent.find("VeyraRunner"), std::string::npos) << seenUserAgent;
}

TEST_F(HttpClientTest, PostSendsItsBodyAndHeadersAndReadsTheAnswer) {
  HttpClient client;
  // Two lines of 8 and 12 bytes, so the echo must start with "got 20: ". The quotes and newlines
  // check that the body is sent as it stands, without form encoding.
  const std::string body = "{\"a\":1}\n{\"b\":\"two\"}\n";
  auto request = client.Post(server.Url("/echo"), body, {{"Content-Type", "application/x-ndjson"}}, 5.0);
  EXPECT_EQ(request->Method(), "POST");
  ASSERT_TRUE(WaitDone(client, *request));
  EXPECT_EQ(request->Result(), HttpResult::Success);
  EXPECT_EQ(request->ResponseCode(), 201);
  EXPECT_EQ(request->Text(), "got " + std::to_string(body.size()) + ": " + body);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(seenContentType, "application/x-ndjson");
  }

  // An empty body is still a POST (the handler answers 400 for it), and a GET route refuses POST.
  auto empty = client.Post(server.Url("/echo"), "", {}, 5.0);
  ASSERT_TRUE(WaitDone(client, *empty));
  EXPECT_EQ(empty->Result(), HttpResult::ProtocolError);
  EXPECT_EQ(empty->ResponseCode(), 400);
  auto wrongRoute = client.Post(server.Url("/hello"), "x", {}, 5.0);
  ASSERT_TRUE(WaitDone(client, *wrongRoute));
  EXPECT_EQ(wrongRoute->Result(), HttpResult::ProtocolError);

  // The same checks as for GET: a bad scheme never reaches the network.
  auto refused = client.Post("file:///etc/hostname", "x");
  // Checked with no wait and no poll: the request is already finished when Post() returns it.
  EXPECT_EQ(refused->Result(), HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, ErrorStatusesAreProtocolErrorsWithReadableBodies) {
  HttpClient client;
  for (int status : {400, 403, 404, 500, 503}) {
    SCOPED_TRACE(status);
    auto request = client.Get(server.Url("/status/" + std::to_string(status)), {}, 5.0);
    ASSERT_TRUE(WaitDone(client, *request));
    EXPECT_EQ(request->Result(), HttpResult::ProtocolError);
    EXPECT_TRUE(request->HasError());
    EXPECT_EQ(request->ResponseCode(), status);
    // The error text must name the status, so a log line alone tells a 404 from a 503.
    EXPECT_NE(request->Error().find(std::to_string(status)), std::string::npos) << request->Error();
    EXPECT_EQ(request->Text(), "status body " + std::to_string(status));
  }
  // Statuses below 400 are answers like any other.
  auto accepted = client.Get(server.Url("/status/202"), {}, 5.0);
  ASSERT_TRUE(WaitDone(client, *accepted));
  EXPECT_EQ(accepted->Result(), HttpResult::Success);
  EXPECT_EQ(accepted->ResponseCode(), 202);
}

TEST_F(HttpClientTest, SlowAnswerTimesOutInRealTime) {
  HttpClient client;
  const double start = Clock::SteadyNow();
  auto request = client.Get(server.Url("/slow"), {}, 0.3);
  ASSERT_TRUE(WaitDone(client, *request));
  const double waited = Clock::SteadyNow() - start;
  EXPECT_EQ(request->Result(), HttpResult::TimedOut);
  EXPECT_TRUE(request->HasError());
  EXPECT_FALSE(request->Error().empty());
  // Zero stands for "no response came", which sets a time-out apart from an HTTP error, where the
  // server's code is kept.
  EXPECT_EQ(request->ResponseCode(), 0);
  EXPECT_EQ(request->Text(), "");
  // Slightly under the 0.3 seconds asked for, to allow for timer rounding.
  EXPECT_GE(waited, 0.29) << "the time-out is measured on the wall clock, not in frames";
}

TEST_F(HttpClientTest, ClosedPortIsAConnectionError) {
  // A bound socket that never listens: connecting is refused, and no one else can take the port.
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  // Zero-initialised, so the port is 0 and bind() lets the kernel pick a free one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  // Reads back the port the kernel chose; it comes in network byte order, hence the ntohs() below.
  ASSERT_EQ(::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);

  HttpClient client;
  auto request = client.Get("http://127.0.0.1:" + std::to_string(port) + "/hello", {}, 5.0);
  // The outcome is kept in a variable so that the socket is closed before ASSERT_TRUE, which
  // returns from the test on failure.
  const bool done = WaitDone(client, *request);
  ::close(sock);
  ASSERT_TRUE(done);
  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
  EXPECT_TRUE(request->HasError());
  EXPECT_FALSE(request->Error().empty());
  EXPECT_EQ(request->ResponseCode(), 0);
}

TEST_F(HttpClientTest, DisposeWhileInFlightAbortsWithoutCallback) {
  Clock clock(ClockMode::Simulated, 60);
  HttpClient client(&clock);
  bool called = false;
  // The 10 second time-out outlasts the handler's 5 second sleep, so it can't be what ends the
  // request.
  auto request = client.Get(server.Url("/slow"), {}, 10.0);
  request->SetCompletionCallback([&](HttpRequest&) { called = true; });
  // Wait until the server holds the request, so the abort happens on the wire.
  const double end = Clock::SteadyNow() + GUARD_SECONDS;
  while (hits.load() == 0 && Clock::SteadyNow() < end) PollFrames(client, 1);
  ASSERT_EQ(hits.load(), 1);
  ASSERT_FALSE(request->IsDone());

  request->Dispose();
  // No Poll() in between: disposing takes effect at once, for the request, the in-flight count and
  // the clock's pacing hold.
  EXPECT_TRUE(request->IsDone());
  EXPECT_TRUE(request->IsDisposed());
  EXPECT_EQ(request->Result(), HttpResult::Disposed);
  EXPECT_TRUE(request->HasError());
  EXPECT_EQ(client.InFlightCount(), 0u);
  EXPECT_FALSE(clock.IsPacingRealTime()) << "nothing in flight, no pacing hold";

  request->Dispose();  // twice is fine
  PollFrames(client, 10);
  EXPECT_FALSE(called);
  EXPECT_EQ(request->Result(), HttpResult::Disposed);
}

TEST_F(HttpClientTest, BinaryBodyArrivesByteForByte) {
  HttpClient client;
  auto request = client.Get(server.Url("/binary"), {}, 5.0);
  ASSERT_TRUE(WaitDone(client, *request));
  ASSERT_EQ(request->Result(), HttpResult::Success);
  const std::string expected = BinaryPayload();
  const auto bytes = request->Bytes();
  // Fatal, because the loop below indexes both buffers by this size.
  ASSERT_EQ(bytes.size(), expected.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Plain char may be signed, so without the cast 0xff could read as -1 and never equal 255.
    ASSERT_EQ(bytes[i], static_cast<uint8_t>(expected[i])) << "byte " << i;
  }
  EXPECT_EQ(request->Text(), expected);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinLimitAndOnlyToHttp) {
  HttpClient client;
  // Puts the limit right between two cases: /redirect/3 needs exactly three redirects and passes,
  // /redirect/4 needs a fourth and fails.
  client.SetMaximumRedirects(3);
  auto followed = client.Get(server.Url("/redirect/3"), {}, 5.0);
  ASSERT_TRUE(WaitDone(client, *followed));
  EXPECT_EQ(followed->Result(), HttpResult::Success);
  EXPECT_EQ(followed->Text(), "arrived");

  struct Case {
    const char* path;
    const char* why;
  };
  for (const Case& c : {Case{"/redirect/4", "one redirect more than allowed"}, Case{"/loop", "a redirect loop"},
                        Case{"/to-file", "a redirect to file://"}}) {
    SCOPED_TRACE(c.why);
    auto request = client.Get(server.Url(c.path), {}, 5.0);
    ASSERT_TRUE(WaitDone(client, *request));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_FALSE(request->Error().empty());
  }
}

// An answer past the limit fails, and the part that arrived before the limit was passed is
// dropped (a 1 MiB answer comes in many pieces, the first ones within 100000 bytes).
TEST_F(HttpClientTest, OversizedBodyFails) {
  for (auto [path, limit] : {std::pair<const char*, size_t>{"/binary", 1000}, {"/big", 100000}}) {
    SCOPED_TRACE(path);
    HttpClient client;
    client.SetMaximumBodyBytes(limit);
    auto request = client.Get(server.Url(path), {}, 5.0);
    ASSERT_TRUE(WaitDone(client, *request));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_NE(request->Error().find("larger than " + std::to_string(limit) + " bytes"), std::string::npos)
        << request->Error();
    EXPECT_TRUE(request->Text().empty()) << request->Text().size() << " bytes of a cut-off answer were handed on";
  }
}

TEST_F(HttpClientTest, PacingHoldIsTakenWhileInFlightAndKeepsSimulatedTimeBehind) {
  Clock clock(ClockMode::Simulated, 1000);  // free-running, 1000 frames would pass in a blink
  HttpClient client(&clock);
  EXPECT_FALSE(clock.IsPacingRealTime());

  const double wallStart = Clock::SteadyNow();
  const double simStart = clock.RealtimeSinceStartup();
  auto slowish = client.Get(server.Url("/delay"), {}, 5.0);
  // Two overlapping requests show that the hold belongs to the client's whole set: the first to
  // finish must not release it.
  auto quick = client.Get(server.Url("/hello"), {}, 5.0);
  EXPECT_TRUE(clock.IsPacingRealTime());
  EXPECT_TRUE(client.HoldsPacing());

  ASSERT_TRUE(WaitDone(client, *quick, &clock));
  // On a slow machine both may finish in the same poll, so the hold is checked only while the
  // second is still open.
  if (!slowish->IsDone()) {
    EXPECT_TRUE(clock.IsPacingRealTime()) << "one request still runs";
  }
  ASSERT_TRUE(WaitDone(client, *slowish, &clock));
  const double wallElapsed = Clock::SteadyNow() - wallStart;
  const double simElapsed = clock.RealtimeSinceStartup() - simStart;

  EXPECT_EQ(slowish->Result(), HttpResult::Success);
  EXPECT_EQ(slowish->Text(), "on time");
  EXPECT_FALSE(clock.IsPacingRealTime()) << "released once nothing is in flight";
  EXPECT_FALSE(client.HoldsPacing());
  // One frame of 1/1000 second is allowed, as simulated time moves in whole frames.
  EXPECT_LE(simElapsed, wallElapsed + 1.0 / 1000) << "simulated time never ran ahead of the network";
}

TEST_F(HttpClientTest, ClientGoingAwayDisposesWhatIsInFlight) {
  Clock clock(ClockMode::Simulated, 60);
  // Declared outside the inner scope so that the request outlives its client and can be examined
  // afterwards.
  std::shared_ptr<HttpRequest> request;
  bool called = false;
  {
    HttpClient client(&clock);
    request = client.Get(server.Url("/slow"), {}, 10.0);
    request->SetCompletionCallback([&](HttpRequest&) { called = true; });
    PollFrames(client, 2);
    EXPECT_TRUE(clock.IsPacingRealTime());
  }
  EXPECT_FALSE(clock.IsPacingRealTime());
  EXPECT_EQ(request->Result(), HttpResult::Disposed);
  EXPECT_FALSE(request->Error().empty());
  request->Dispose();  // safe with the client gone
  request->Dispose();
  EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, SharedClientFetchesAndCanBeShutDown) {
  HttpClient& shared = HttpClient::Shared();
  EXPECT_EQ(&shared, &HttpClient::Shared());
  auto request = shared.Get(server.Url("/hello"), {}, 5.0);
  ASSERT_TRUE(WaitDone(shared, *request));
  EXPECT_EQ(request->Text(), "hello world");
  HttpClient::ShutdownShared();
  // Asks for the shared client again instead of using the old reference, showing that Shared()
  // works after a shutdown and starts with nothing in flight.
  EXPECT_EQ(HttpClient::Shared().InFlightCount(), 0u);
  HttpClient::ShutdownShared();
}

}  // namespace
