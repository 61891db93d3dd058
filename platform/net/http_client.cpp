/*
 * Turns GET and POST orders into transfers and brings each outcome back to its request object.
 * Start checks an order, hands it to the transport and files the request in inFlight_ under a
 * fresh id. Poll takes ended requests out again, Finish settles their result and queues them, and
 * Poll then runs the callbacks. A request refused in Start goes through Finish too, so its
 * callback comes by the same route.
 */
#include "platform/net/http_client.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/log.h"
#include "platform/net/curl_transport.h"

namespace engine {
namespace {

constexpr const char* TAG = "net";

// Colon, space and control characters fail, so a header name cannot run into its value or the next
// line.
bool IsTokenChar(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g s", seconds);
  return text;
}

HttpClient*& SharedSlot() {
  static HttpClient* shared = nullptr;
  return shared;
}

}  // namespace

// self_ is a shared cell holding this pointer. Requests keep weak links to it, so their Owner()
// gives null once the client's members are gone.
HttpClient::HttpClient(Clock* clock, std::unique_ptr<HttpTransport> transport)
    : clock_(clock), transport_(std::move(transport)), self_(std::make_shared<HttpClient*>(this)) {
  if (!transport_) transport_ = std::make_unique<CurlTransport>();
}

// Results are written directly, because Finish would queue callbacks that no later Poll could run.
// The clock must still exist if a hold is held, as UpdatePacing gives it back.
HttpClient::~HttpClient() {
  for (auto& [id, request] : inFlight_) {
    transport_->Cancel(id);
    request->result_ = HttpResult::Disposed;
    request->error_ = "the HTTP client shut down before it finished";
    request->callback_ = nullptr;
  }
  inFlight_.clear();
  // Finished requests whose callbacks have not run yet: the frame loop is gone, so they never will.
  for (auto& request : callbackQueue_) request->callbackQueued_ = false;
  callbackQueue_.clear();
  UpdatePacing();
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpHeaders& headers,
                                             double timeoutSeconds) {
  HttpTransferOrder order;
  order.url = url;
  order.headers = headers;
  order.timeoutSeconds = timeoutSeconds;
  return Start(std::move(order));
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::string body, const HttpHeaders& headers,
                                              double timeoutSeconds) {
  HttpTransferOrder order;
  order.method = "POST";
  order.url = url;
  order.body = std::move(body);
  order.headers = headers;
  order.timeoutSeconds = timeoutSeconds;
  return Start(std::move(order));
}

std::shared_ptr<HttpRequest> HttpClient::Start(HttpTransferOrder order) {
  auto request = std::shared_ptr<HttpRequest>(new HttpRequest(self_, order.url));
  request->method_ = order.method;
  std::string error;
  if (!CheckUrl(order.url, &error) || !CheckHeaders(order.headers, &error)) {
    // Fail queues the request even with no callback set, so the caller can still attach one before
    // the next Poll.
    Fail(*request, HttpResult::ConnectionError, std::move(error));
    return request;
  }
  if (order.timeoutSeconds < 0) order.timeoutSeconds = 0;
  order.maximumRedirects = maximumRedirects_;
  order.maximumBodyBytes = maximumBodyBytes_;
  const double timeoutSeconds = order.timeoutSeconds;

  // Ids start at 1, so the 0 in a request that never started matches nothing in inFlight_.
  const uint64_t id = nextTransferId_++;
  HttpTransferOutcome failure;
  if (!transport_->Start(id, order, failure)) {
    if (failure.result == HttpResult::Success || failure.result == HttpResult::InProgress ||
        failure.result == HttpResult::Disposed) {
      failure.result = HttpResult::ConnectionError;
    }
    if (failure.error.empty()) failure.error = "the transfer could not be started";
    Fail(*request, failure.result, std::move(failure.error));
    return request;
  }
  request->transferId_ = id;
  request->timeoutSeconds_ = timeoutSeconds;
  // Started at steady time 100 with a 30 s limit, the deadline is 130.25, which leaves the
  // transport a quarter second to report the time-out itself.
  request->deadline_ = timeoutSeconds > 0 ? Clock::SteadyNow() + timeoutSeconds + TIMEOUT_GRACE_SECONDS : 0;
  inFlight_.emplace(id, request);
  UpdatePacing();
  Log::Debug(TAG, order.method + " " + RedactUrl(order.url));
  return request;
}

// Collects the transport's outcomes before looking at deadlines, so an answer delivered in this
// call counts even if a long frame carried the request past its deadline.
void HttpClient::Poll() {
  if (polling_) {
    Log::Warning(TAG, "HttpClient::Poll called from a completion callback; ignored");
    return;
  }
  polling_ = true;

  std::vector<HttpFinishedTransfer> finished;
  transport_->Poll(finished);
  for (HttpFinishedTransfer& done : finished) {
    auto it = inFlight_.find(done.id);
    if (it == inFlight_.end()) continue;  // cancelled meanwhile
    std::shared_ptr<HttpRequest> request = std::move(it->second);
    inFlight_.erase(it);
    Finish(*request, std::move(done.outcome));
  }

  // Back-stop for transports that do not end their own time-outs (real time, like theirs).
  bool anyDeadline = false;
  for (const auto& entry : inFlight_) anyDeadline = anyDeadline || entry.second->deadline_ > 0;
  if (anyDeadline) {
    const double now = Clock::SteadyNow();
    for (auto it = inFlight_.begin(); it != inFlight_.end();) {
      HttpRequest& request = *it->second;
      if (request.deadline_ > 0 && now >= request.deadline_) {
        // Keeps the request alive past the erase, since the map may have the last reference and
        // Finish still needs it.
        std::shared_ptr<HttpRequest> keep = std::move(it->second);
        transport_->Cancel(it->first);
        it = inFlight_.erase(it);
        HttpTransferOutcome outcome;
        outcome.result = HttpResult::TimedOut;
        outcome.error = "no answer within " + FormatSeconds(keep->timeoutSeconds_);
        Finish(*keep, std::move(outcome));
      } else {
        ++it;
      }
    }
  }
  UpdatePacing();

  // Callbacks last, so each sees a consistent client; those queued by callbacks wait a frame.
  std::vector<std::shared_ptr<HttpRequest>> due;
  due.swap(callbackQueue_);
  for (auto& request : due) {
    // Cleared before the call, so a callback that sets a new one on the same request gets it
    // queued again.
    request->callbackQueued_ = false;
    if (request->disposed_ || !request->callback_) continue;
    // Running from a local lets the callback call Dispose or set a successor, both of which
    // overwrite callback_, without destroying the function in progress.
    HttpRequest::CompletionCallback call = std::move(request->callback_);
    request->callback_ = nullptr;
    call(*request);
  }
  polling_ = false;
}

// A held hold goes back to the old clock before the pointer changes, so that clock must still be
// alive here. UpdatePacing then takes one from the new clock if requests are in flight.
void HttpClient::SetClock(Clock* clock) {
  if (clock == clock_) return;
  if (holdingPacing_) {
    clock_->ReleaseRealTimePacing();
    holdingPacing_ = false;
  }
  clock_ = clock;
  UpdatePacing();
}

// Called by Dispose, which sets the final result itself, so nothing is queued. The request stays
// usable after the erase because Dispose keeps a reference of its own.
void HttpClient::Abort(HttpRequest& request) {
  auto it = inFlight_.find(request.transferId_);
  if (it == inFlight_.end()) return;
  transport_->Cancel(it->first);
  inFlight_.erase(it);
  Log::Debug(TAG, request.method_ + " " + RedactUrl(request.url_) + " disposed while in flight");
  UpdatePacing();
}

void HttpClient::QueueCallback(HttpRequest& request) {
  if (request.callbackQueued_) return;
  request.callbackQueued_ = true;
  callbackQueue_.push_back(request.shared_from_this());
}

// A Success with status 404 and no error text becomes ProtocolError with "HTTP 404" and keeps its
// body. Failures that come without a reason get the result's name, so a failed request always has
// some error text.
void HttpClient::Finish(HttpRequest& request, HttpTransferOutcome&& outcome) {
  request.responseCode_ = outcome.responseCode;
  request.body_ = std::move(outcome.body);
  HttpResult result = outcome.result;
  std::string error = std::move(outcome.error);
  if (result == HttpResult::Success && outcome.responseCode >= 400) {
    result = HttpResult::ProtocolError;
    if (error.empty()) error = "HTTP " + std::to_string(outcome.responseCode);
  } else if (result == HttpResult::Success) {
    error.clear();
  } else if (result == HttpResult::InProgress || result == HttpResult::Disposed) {
    // Built before result is overwritten, as the text names the value the transport gave.
    error = "the transport reported " + std::string(HttpResultName(result)) + " as an outcome";
    result = HttpResult::ConnectionError;
  } else if (error.empty()) {
    error = std::string(HttpResultName(result));
  }
  request.result_ = result;
  request.error_ = std::move(error);
  if (result == HttpResult::Success) {
    Log::Debug(TAG, request.method_ + " " + RedactUrl(request.url_) + " -> " + std::to_string(request.responseCode_));
  } else {
    Log::Warning(TAG, request.method_ + " " + RedactUrl(request.url_) + " failed (" + std::string(HttpResultName(result)) +
                          "): " + request.error_);
  }
  QueueCallback(request);
}

void HttpClient::Fail(HttpRequest& request, HttpResult result, std::string error) {
  HttpTransferOutcome outcome;
  outcome.result = result;
  outcome.error = std::move(error);
  Finish(request, std::move(outcome));
}

// Takes or returns a single hold, however many requests are in flight; holdingPacing_ keeps the
// acquire and release calls paired.
void HttpClient::UpdatePacing() {
  const bool want = clock_ != nullptr && !inFlight_.empty();
  if (want && !holdingPacing_) {
    clock_->AcquireRealTimePacing();
    holdingPacing_ = true;
  } else if (!want && holdingPacing_) {
    clock_->ReleaseRealTimePacing();
    holdingPacing_ = false;
  }
}

HttpClient& HttpClient::Shared() {
  HttpClient*& shared = SharedSlot();
  if (!shared) shared = new HttpClient();
  return *shared;
}

void HttpClient::ShutdownShared() {
  HttpClient*& shared = SharedSlot();
  delete shared;
  shared = nullptr;
}

// Narrows the text step by step: after the scheme, me:pw@host:80/a?b gives the authority
// me:pw@host:80, then host:80 and finally host.
bool HttpClient::CheckUrl(std::string_view url, std::string* error) {
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  if (url.empty()) return fail("the URL is empty");
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Through unsigned char, since bytes from 0x80 up would be negative in a signed char and be
    // refused as control characters.
    if (u <= 0x20 || u == 0x7f) return fail("the URL contains a space or control character");
  }
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) {
    return fail("the URL has no scheme (only http:// and https:// are fetched)");
  }
  std::string scheme;
  for (char c : url.substr(0, schemeEnd)) scheme += Lower(c);
  if (scheme != "http" && scheme != "https") {
    if (scheme.size() > 16) scheme = scheme.substr(0, 16) + "...";
    return fail("unsupported URL scheme '" + scheme + "' (only http and https are fetched)");
  }
  std::string_view authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Parsers disagree on a backslash here (some read it as '/'), so the host could differ from curl's.
  if (authority.find('\\') != std::string_view::npos) return fail("the URL's host part contains a backslash");
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view host = authority;
  // A bracketed IPv6 address has colons of its own, so it is cut at the bracket: [::1]:8080 gives
  // ::1. Without a closing bracket the host is empty and refused below.
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    host = close == std::string_view::npos ? std::string_view() : host.substr(1, close - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) return fail("the URL has no host");
  return true;
}

bool HttpClient::CheckHeaders(const HttpHeaders& headers, std::string* error) {
  for (size_t i = 0; i < headers.size(); ++i) {
    const auto& [name, value] = headers[i];
    bool nameOk = !name.empty();
    for (char c : name) nameOk = nameOk && IsTokenChar(static_cast<unsigned char>(c));
    if (!nameOk) {
      if (error) *error = "request header " + std::to_string(i + 1) + " has an invalid name";
      return false;
    }
    for (char c : value) {
      if (c == '\r' || c == '\n' || c == '\0') {
        if (error) *error = "the value of request header '" + name + "' contains CR, LF or NUL";
        return false;
      }
    }
  }
  return true;
}

// After the scheme, me:pw@host/a?k=1 becomes host/a. The '@' is looked for only before the first
// slash of that part, so one in the path, as in host/@x, is left alone.
std::string HttpClient::RedactUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(url);
  const size_t hostStart = schemeEnd + 3;
  const size_t authorityEnd = std::min(url.find('/', hostStart), url.size());
  const size_t at = url.substr(0, authorityEnd).rfind('@');
  if (at == std::string_view::npos || at < hostStart) return std::string(url);
  return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

}  // namespace engine
