// HttpClient's own rules (checks, result mapping, callbacks, pacing, lifetimes) on a
// scripted transport, so every step is decided by the test and no network is involved.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/log.h"
#include "platform/net/http_client.h"

namespace {

using engine::Clock;
using engine::ClockMode;
using engine::HttpClient;
using engine::HttpFinishedTransfer;
using engine::HttpRequest;
using engine::HttpResult;
using engine::HttpTransferId;
using engine::HttpTransferOrder;
using engine::HttpTransferOutcome;

// What the scripted transport saw and what it should answer; shared so the test keeps it
// after the transport moved into the client.
struct Script {
  std::map<HttpTransferId, HttpTransferOrder> running;
  std::vector<HttpTransferOrder> started;
  std::vector<HttpTransferId> cancelled;
  std::vector<HttpFinishedTransfer> answers;  // handed out at the next Poll
  bool refuseStart = false;
  bool destroyed = false;

  // Answers the running transfer for `url` at the next Poll.
  void Answer(const std::string& url, HttpResult result, long code, std::string body = {}, std::string error = {}) {
    for (auto& [id, order] : running) {
      if (order.url != url) continue;
      HttpFinishedTransfer done;
      done.id = id;
      done.outcome.result = result;
      done.outcome.responseCode = code;
      done.outcome.body = std::move(body);
      done.outcome.error = std::move(error);
      answers.push_back(std::move(done));
      return;
    }
    ADD_FAILURE() << "nothing running for " << url;
  }
};

class ScriptedTransport final : public engine::HttpTransport {
 public:
  explicit ScriptedTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  ~ScriptedTransport() override { script_->destroyed = true; }

  bool Start(HttpTransferId id, const HttpTransferOrder& order, HttpTransferOutcome& failure) override {
    if (script_->refuseStart) {
      failure.result = HttpResult::ConnectionError;
      failure.error = "no route to the test network";
      return false;
    }
    script_->started.push_back(order);
    script_->running.emplace(id, order);
    return true;
  }
  void Cancel(HttpTransferId id) override {
    script_->cancelled.push_back(id);
    script_->running.erase(id);
  }
  void Poll(std::vector<HttpFinishedTransfer>& finished) override {
    for (auto& done : script_->answers) {
      if (script_->running.erase(done.id)) finished.push_back(std::move(done));
    }
    script_->answers.clear();
  }
  size_t ActiveCount() const override { return script_->running.size(); }

 private:
  std::shared_ptr<Script> script_;
};

class HttpClientLogicTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::BeginCapture(); }
  void TearDown() override { engine::Log::EndCapture(); }

  std::unique_ptr<HttpClient> MakeClient(Clock* clock = nullptr) {
    return std::make_unique<HttpClient>(clock, std::make_unique<ScriptedTransport>(script));
  }

  std::shared_ptr<Script> script = std::make_shared<Script>();
};

TEST(HttpClientChecks, UrlCheckAcceptsOnlyAbsoluteHttpUrls) {
  struct Case {
    const char* url;
    bool ok;
    const char* errorFragment;
  };
  const Case cases[] = {
      {"http://example.com", true, ""},
      {"https://example.com/path?q=1#frag", true, ""},
      {"HTTPS://Example.COM:8443/a", true, ""},
      {"http://user:secret@host/x", true, ""},
      {"http://[::1]:8080/", true, ""},
      {"", false, "empty"},
      {"ftp://example.com/file", false, "unsupported URL scheme 'ftp'"},
      {"file:///etc/passwd", false, "unsupported URL scheme 'file'"},
      {"javascript://alert(1)", false, "unsupported URL scheme"},
      {"example.com/index.html", false, "no scheme"},
      {"://example.com", false, "no scheme"},
      {"http://", false, "no host"},
      {"http:///path", false, "no host"},
      {"http://user@:80/", false, "no host"},
      {"http://[]/", false, "no host"},
      {"http://exa mple.com/", false, "space or control"},
      {"http://example.com/\r\nX-Injected: 1", false, "space or control"},
      {"http://evil.com\\@good.com/", false, "backslash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string error;
    EXPECT_EQ(HttpClient::CheckUrl(c.url, &error), c.ok);
    if (c.ok) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
    }
  }
}

TEST(HttpClientChecks, HeaderCheckRejectsInjection) {
  std::string error;
  EXPECT_TRUE(HttpClient::CheckHeaders({{"Accept", "text/xml"}, {"X-Empty", ""}, {"If-None-Match", "\"abc\""}}, &error));
  struct Case {
    engine::HttpHeaders headers;
    const char* errorFragment;
  };
  const Case cases[] = {
      {{{"", "x"}}, "header 1 has an invalid name"},
      {{{"Accept", "a"}, {"Bad Name", "x"}}, "header 2 has an invalid name"},
      {{{"X-Colon:", "x"}}, "invalid name"},
      {{{"X-A", "one\r\nX-Injected: yes"}}, "'X-A' contains CR, LF or NUL"},
      {{{"X-A", "line\nbreak"}}, "CR, LF or NUL"},
      {{{"X-A", std::string("nul\0byte", 8)}}, "CR, LF or NUL"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(HttpClient::CheckHeaders(c.headers, &error));
    EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
  }
}

TEST(HttpClientChecks, RedactedUrlsLoseSecrets) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://host/path", "https://host/path"},
      {"https://host/path?token=secret&x=1", "https://host/path"},
      {"https://host/path#frag", "https://host/path"},
      {"https://user:pw@host:8080/a?k=v", "https://host:8080/a"},
      {"https://host/a@b", "https://host/a@b"},
      {"https://u@host", "https://host"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(HttpClient::RedactUrl(url), expected) << url;
}

TEST_F(HttpClientLogicTest, RejectedRequestsNeverReachTheTransportAndReportAtNextPoll) {
  auto client = MakeClient();
  struct Case {
    std::string url;
    engine::HttpHeaders headers;
  };
  const Case cases[] = {
      {"ftp://example.com/x", {}},
      {"gopher://example.com/", {}},
      {"not a url", {}},
      {"https://example.com/ok", {{"X-A", "a\r\nHost: evil"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    int calls = 0;
    auto request = client->Get(c.url, c.headers, 1.0);
    request->SetCompletionCallback([&](HttpRequest& done) {
      ++calls;
      EXPECT_EQ(done.Result(), HttpResult::ConnectionError);
    });
    EXPECT_TRUE(request->IsDone()) << "known at once";
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_TRUE(request->HasError());
    EXPECT_FALSE(request->Error().empty());
    EXPECT_EQ(calls, 0) << "callbacks never run from inside Get";
    client->Poll();
    client->Poll();
    EXPECT_EQ(calls, 1);
  }
  EXPECT_TRUE(script->started.empty()) << "no transfer was started for a rejected request";
  EXPECT_EQ(client->InFlightCount(), 0u);
}

TEST_F(HttpClientLogicTest, OrderCarriesWhatTheClientWasAskedFor) {
  auto client = MakeClient();
  client->SetMaximumRedirects(2);
  client->SetMaximumBodyBytes(4096);
  auto a = client->Get("https://example.com/a", {{"X-One", "1"}, {"X-Two", "2"}}, 2.5);
  auto b = client->Get("https://example.com/b", {}, -3);
  ASSERT_EQ(script->started.size(), 2u);
  const HttpTransferOrder& order = script->started[0];
  EXPECT_EQ(order.url, "https://example.com/a");
  ASSERT_EQ(order.headers.size(), 2u);
  EXPECT_EQ(order.headers[1], (std::pair<std::string, std::string>{"X-Two", "2"}));
  EXPECT_DOUBLE_EQ(order.timeoutSeconds, 2.5);
  EXPECT_EQ(order.maximumRedirects, 2);
  EXPECT_EQ(order.maximumBodyBytes, 4096u);
  EXPECT_DOUBLE_EQ(script->started[1].timeoutSeconds, 0.0) << "a negative time-out means none";
  EXPECT_EQ(client->InFlightCount(), 2u);
}

TEST_F(HttpClientLogicTest, OutcomesMapToResults) {
  struct Case {
    HttpResult wire;
    long code;
    HttpResult expected;
    const char* errorFragment;  // empty: no error text expected
  };
  const Case cases[] = {
      {HttpResult::Success, 200, HttpResult::Success, ""},
      {HttpResult::Success, 304, HttpResult::Success, ""},
      {HttpResult::Success, 399, HttpResult::Success, ""},
      {HttpResult::Success, 400, HttpResult::ProtocolError, "HTTP 400"},
      {HttpResult::Success, 404, HttpResult::ProtocolError, "HTTP 404"},
      {HttpResult::Success, 500, HttpResult::ProtocolError, "HTTP 500"},
      {HttpResult::TimedOut, 0, HttpResult::TimedOut, "TimedOut"},
      {HttpResult::ConnectionError, 0, HttpResult::ConnectionError, "ConnectionError"},
      {HttpResult::InProgress, 0, HttpResult::ConnectionError, "transport reported InProgress"},
  };
  auto client = MakeClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string url = "https://example.com/" + std::to_string(c.code) + std::string(engine::HttpResultName(c.wire));
    auto request = client->Get(url, {}, 5);
    script->Answer(url, c.wire, c.code, "body");
    EXPECT_FALSE(request->IsDone()) << "nothing happens before Poll";
    client->Poll();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), c.expected);
    EXPECT_EQ(request->ResponseCode(), c.code);
    EXPECT_EQ(request->Text(), "body");
    EXPECT_EQ(request->HasError(), c.expected != HttpResult::Success);
    if (*c.errorFragment) {
      EXPECT_NE(request->Error().find(c.errorFragment), std::string::npos) << request->Error();
    } else {
      EXPECT_EQ(request->Error(), "");
    }
  }
  EXPECT_TRUE(engine::Log::CapturedContains("HTTP 404", engine::LogLevel::Warning));
}

TEST_F(HttpClientLogicTest, TransportThatCannotStartGivesItsReason) {
  script->refuseStart = true;
  Clock clock;
  auto client = MakeClient(&clock);
  auto request = client->Get("https://example.com/", {}, 5);
  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
  EXPECT_EQ(request->Error(), "no route to the test network");
  EXPECT_FALSE(clock.IsPacingRealTime());
}

TEST_F(HttpClientLogicTest, TransportThatNeverAnswersIsTimedOutInRealTime) {
  auto client = MakeClient();
  const double start = Clock::SteadyNow();
  auto request = client->Get("https://example.com/silent", {}, 0.05);
  auto unlimited = client->Get("https://example.com/forever", {}, 0);
  const double guardEnd = start + 20;
  while (!request->IsDone() && Clock::SteadyNow() < guardEnd) {
    client->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Result(), HttpResult::TimedOut);
  EXPECT_NE(request->Error().find("no answer within 0.05 s"), std::string::npos) << request->Error();
  EXPECT_GE(Clock::SteadyNow() - start, 0.05 + HttpClient::TIMEOUT_GRACE_SECONDS - 1e-3);
  ASSERT_EQ(script->cancelled.size(), 1u) << "the transport was told to drop it";
  EXPECT_EQ(script->running.count(script->cancelled[0]), 0u);
  EXPECT_FALSE(unlimited->IsDone()) << "a request without a time-out is never timed out by the client";
}

TEST_F(HttpClientLogicTest, OnePacingHoldWhileAnythingIsInFlight) {
  Clock clock;
  auto client = MakeClient(&clock);
  clock.AcquireRealTimePacing();  // someone else's hold, to see the client never releases more than its own

  auto a = client->Get("https://example.com/a", {}, 5);
  auto b = client->Get("https://example.com/b", {}, 5);
  EXPECT_TRUE(client->HoldsPacing());
  script->Answer("https://example.com/a", HttpResult::Success, 200);
  client->Poll();
  EXPECT_TRUE(client->HoldsPacing()) << "b is still in flight";
  script->Answer("https://example.com/b", HttpResult::Success, 200);
  client->Poll();
  EXPECT_FALSE(client->HoldsPacing());
  EXPECT_TRUE(clock.IsPacingRealTime()) << "the other hold is untouched";
  clock.ReleaseRealTimePacing();
  EXPECT_FALSE(clock.IsPacingRealTime()) << "the client took exactly one hold and gave it back";

  auto c = client->Get("https://example.com/c", {}, 5);
  EXPECT_TRUE(clock.IsPacingRealTime());
  c->Dispose();
  EXPECT_FALSE(clock.IsPacingRealTime()) << "dispose gives the hold back";
}

TEST_F(HttpClientLogicTest, SwitchingClocksMovesTheHold) {
  Clock first, second;
  auto client = MakeClient(&first);
  auto request = client->Get("https://example.com/a", {}, 5);
  EXPECT_TRUE(first.IsPacingRealTime());
  client->SetClock(&second);
  EXPECT_FALSE(first.IsPacingRealTime());
  EXPECT_TRUE(second.IsPacingRealTime());
  client->SetClock(nullptr);
  EXPECT_FALSE(second.IsPacingRealTime());
  EXPECT_FALSE(client->HoldsPacing());
  client->SetClock(&first);
  EXPECT_TRUE(first.IsPacingRealTime());
}

TEST_F(HttpClientLogicTest, CallbacksMayStartDisposeAndDropRequests) {
  auto client = MakeClient();
  std::vector<std::string> order;
  std::shared_ptr<HttpRequest> follow;
  auto victim = client->Get("https://example.com/victim", {}, 5);
  bool victimCalled = false;
  victim->SetCompletionCallback([&](HttpRequest&) { victimCalled = true; });

  {
    // Nobody keeps this handle: it still finishes and calls back.
    auto first = client->Get("https://example.com/first", {}, 5);
    first->SetCompletionCallback([&](HttpRequest& done) {
      order.push_back("first " + done.Text());
      victim->Dispose();
      follow = client->Get("https://example.com/follow", {}, 5);
      follow->SetCompletionCallback([&](HttpRequest& f) { order.push_back("follow " + f.Text()); });
      client->Poll();  // ignored: no nested polling
      done.Dispose();  // disposing oneself inside the callback is harmless
    });
  }
  script->Answer("https://example.com/first", HttpResult::Success, 200, "one");
  script->Answer("https://example.com/victim", HttpResult::Success, 200, "never seen");
  client->Poll();
  EXPECT_EQ(order, (std::vector<std::string>{"first one"}));
  EXPECT_TRUE(engine::Log::CapturedContains("called from a completion callback", engine::LogLevel::Warning));
  // The victim's answer came in the same Poll, before the callback disposed it: its result
  // stands, its callback and body are dropped.
  EXPECT_FALSE(victimCalled);
  EXPECT_TRUE(victim->IsDisposed());
  EXPECT_EQ(victim->Text(), "");

  ASSERT_NE(follow, nullptr);
  script->Answer("https://example.com/follow", HttpResult::Success, 200, "two");
  client->Poll();
  EXPECT_EQ(order, (std::vector<std::string>{"first one", "follow two"}));
}

TEST_F(HttpClientLogicTest, CallbackSetAfterTheAnswerRunsAtTheNextPoll) {
  auto client = MakeClient();
  auto request = client->Get("https://example.com/a", {}, 5);
  script->Answer("https://example.com/a", HttpResult::Success, 200, "x");
  client->Poll();
  ASSERT_TRUE(request->IsDone());
  int calls = 0;
  request->SetCompletionCallback([&](HttpRequest&) { ++calls; });
  EXPECT_EQ(calls, 0);
  client->Poll();
  client->Poll();
  EXPECT_EQ(calls, 1);

  // With the client gone, there is no next Poll: the callback runs at once.
  client.reset();
  request->SetCompletionCallback([&](HttpRequest&) { ++calls; });
  EXPECT_EQ(calls, 2);
}

TEST_F(HttpClientLogicTest, ClientShutdownDisposesInFlightAndDropsPendingCallbacks) {
  Clock clock;
  auto client = MakeClient(&clock);
  auto running = client->Get("https://example.com/running", {}, 5);
  auto answered = client->Get("https://example.com/answered", {}, 5);
  auto rejected = client->Get("ftp://example.com/", {}, 5);
  int calls = 0;
  for (auto* r : {&running, &answered, &rejected}) (*r)->SetCompletionCallback([&](HttpRequest&) { ++calls; });
  script->Answer("https://example.com/answered", HttpResult::Success, 200, "kept");

  client.reset();
  EXPECT_TRUE(script->destroyed);
  EXPECT_FALSE(clock.IsPacingRealTime());
  EXPECT_EQ(running->Result(), HttpResult::Disposed);
  EXPECT_NE(running->Error().find("shut down"), std::string::npos);
  EXPECT_EQ(answered->Result(), HttpResult::Disposed) << "its answer was never polled in";
  EXPECT_EQ(rejected->Result(), HttpResult::ConnectionError);
  EXPECT_EQ(calls, 0);
  for (auto* r : {&running, &answered, &rejected}) {
    (*r)->Dispose();
    (*r)->Dispose();
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace
