// HttpClient: asynchronous HTTP GET and POST for the engine and everything above it.
// One client owns one transport (libcurl multi by default) and is polled once a frame on
// the main thread; nothing runs on other threads and no callback fires outside Poll().
//
// Time-outs are real time, never frame time: a network answer that arrives within its
// time-out is never timed out because simulated frames ran faster than the wall clock.
// While at least one request is in flight the client holds the clock's real-time pacing
// (Clock::AcquireRealTimePacing), so a simulated clock keeps pace with the network.
//
// Safety: only http:// and https:// URLs are fetched (redirect targets too, at most
// SetMaximumRedirects of them); anything else fails with ConnectionError before any
// network call. Header names and values are checked so no header can inject another.
// Logged URLs lose their query and user info, so tokens in them stay out of the log.
//
// The process-wide client, Shared(), is handed to the engine as its NetworkService
// (HttpNetwork(), platform/net/http_network.h), so the engine's frame loop does, once per
// frame on the main thread, without including this header:
//
//     clock.BeginFrame();
//     engine::HttpClient::Shared().Poll();   // finishes downloads, calls their callbacks
//     ... input, Update, routines, LateUpdate, rendering ...
//
// and at start-up `HttpClient::Shared().SetClock(&clock)`; at shutdown, before the clock
// goes, `HttpClient::ShutdownShared()`.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_request.h"
#include "platform/net/http_transport.h"

namespace engine {

class Clock;

class HttpClient {
 public:
  /// Time-out used when Get is given none (seconds).
  static constexpr double DEFAULT_TIMEOUT_SECONDS = 30.0;
  /// How long after its time-out the client itself gives up on a transfer the transport
  /// has not ended (covers stand-in transports that never answer).
  static constexpr double TIMEOUT_GRACE_SECONDS = 0.25;

  /// A client on `transport` (null: libcurl); `clock` may be null (no pacing).
  explicit HttpClient(Clock* clock = nullptr, std::unique_ptr<HttpTransport> transport = nullptr);
  /// Aborts everything in flight (those requests end Disposed) and releases the pacing hold.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET. Never null. A URL or header that fails its check gives a request that is
  /// already done with ConnectionError; its callback still comes from the next Poll.
  /// `timeoutSeconds` is real time (usually 30); 0 or less means no time-out.
  [[nodiscard]] std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpHeaders& headers = {},
                                                 double timeoutSeconds = DEFAULT_TIMEOUT_SECONDS);
  /// Starts a POST of `body` (headers usually name its Content-Type); otherwise as Get.
  [[nodiscard]] std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                                  const HttpHeaders& headers = {},
                                                  double timeoutSeconds = DEFAULT_TIMEOUT_SECONDS);

  /// Once a frame, main thread: advances transfers, ends those past their time-out, then
  /// calls the completion callbacks of everything that finished.
  void Poll();

  /// The clock that receives the pacing hold; switching moves a held hold over.
  void SetClock(Clock* clock);
  /// The clock given to the constructor or SetClock; may be null.
  [[nodiscard]] Clock* PacingClock() const { return clock_; }
  /// Redirects followed per request (usually 8; 0 = none followed).
  void SetMaximumRedirects(int count) { maximumRedirects_ = count < 0 ? 0 : count; }
  /// Redirects followed per request.
  [[nodiscard]] int MaximumRedirects() const { return maximumRedirects_; }
  /// Largest body accepted per request (usually 64 MiB); larger answers fail.
  void SetMaximumBodyBytes(size_t bytes) { maximumBodyBytes_ = bytes; }
  /// Largest body accepted per request.
  [[nodiscard]] size_t MaximumBodyBytes() const { return maximumBodyBytes_; }

  /// Requests started and not yet finished or disposed.
  [[nodiscard]] size_t InFlightCount() const { return inFlight_.size(); }
  /// True while this client holds its clock's real-time pacing.
  [[nodiscard]] bool HoldsPacing() const { return holdingPacing_; }

  /// The process-wide client (libcurl, no clock until SetClock), created on first use.
  [[nodiscard]] static HttpClient& Shared();
  /// Destroys the process-wide client; the next Shared() makes a new one.
  static void ShutdownShared();

  /// True for an absolute http:// or https:// URL with a host and no spaces or control
  /// characters; otherwise false with the reason in `error` (when given).
  [[nodiscard]] static bool CheckUrl(std::string_view url, std::string* error = nullptr);
  /// True when every header name is an HTTP token and no value holds CR, LF or NUL.
  [[nodiscard]] static bool CheckHeaders(const HttpHeaders& headers, std::string* error = nullptr);
  /// `url` without user info, query and fragment, for the log.
  [[nodiscard]] static std::string RedactUrl(std::string_view url);

 private:
  friend class HttpRequest;
  void Abort(HttpRequest& request);
  void QueueCallback(HttpRequest& request);
  void Finish(HttpRequest& request, HttpTransferOutcome&& outcome);
  void Fail(HttpRequest& request, HttpResult result, std::string error);
  void UpdatePacing();
  std::shared_ptr<HttpRequest> Start(HttpTransferOrder order);

  Clock* clock_;
  std::unique_ptr<HttpTransport> transport_;
  std::shared_ptr<HttpClient*> self_;  // requests hold it weakly, so they notice the client is gone
  std::map<uint64_t, std::shared_ptr<HttpRequest>> inFlight_;
  std::vector<std::shared_ptr<HttpRequest>> callbackQueue_;
  uint64_t nextTransferId_ = 1;
  int maximumRedirects_ = 8;
  size_t maximumBodyBytes_ = 64u << 20;
  bool holdingPacing_ = false;
  bool polling_ = false;
};

}  // namespace engine
