// HttpRequest: one request started by HttpClient::Get or Post, read by its owner when done.
// Everything happens on the main thread: the client's Poll() moves the request along and
// calls the completion callback. A request stays alive while it runs even if nobody holds
// it, so "fire and forget with a callback" works.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/net/http_result.h"

namespace engine {

class HttpClient;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  /// Called once, from HttpClient::Poll, when the request finishes (never after Dispose).
  using CompletionCallback = std::function<void(HttpRequest&)>;

  ~HttpRequest() = default;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  /// The URL as given to Get or Post.
  [[nodiscard]] const std::string& Url() const { return url_; }
  /// "GET" or "POST".
  [[nodiscard]] const std::string& Method() const { return method_; }
  /// True once the request has a final result (anything but InProgress).
  [[nodiscard]] bool IsDone() const { return result_ != HttpResult::InProgress; }
  /// How the request ended; InProgress while it runs.
  [[nodiscard]] HttpResult Result() const { return result_; }
  /// True for every final result except Success (ProtocolError included).
  [[nodiscard]] bool HasError() const { return IsDone() && result_ != HttpResult::Success; }
  /// Readable reason of the failure; empty on Success and while in progress.
  [[nodiscard]] const std::string& Error() const { return error_; }
  /// HTTP status of the answer (200, 404, ...); 0 while running or when no answer came.
  [[nodiscard]] long ResponseCode() const { return responseCode_; }
  /// The answer's body as text (also on ProtocolError); empty until done, after Dispose, and
  /// after a transfer that failed part way (cut short, timed out, too large): never part of one.
  [[nodiscard]] const std::string& Text() const { return body_; }
  /// The answer's body as raw bytes (same storage as Text()).
  [[nodiscard]] std::span<const uint8_t> Bytes() const;

  /// Sets the completion callback. Set after the request finished, it is called at the next Poll.
  void SetCompletionCallback(CompletionCallback callback);

  /// Aborts the request if it runs (result Disposed), drops its callback and frees its body.
  /// Safe to call twice, from the callback, and after the client is gone.
  void Dispose();
  /// True once Dispose() was called.
  [[nodiscard]] bool IsDisposed() const { return disposed_; }

 private:
  friend class HttpClient;
  HttpRequest(std::weak_ptr<HttpClient*> owner, std::string url) : owner_(std::move(owner)), url_(std::move(url)) {}
  [[nodiscard]] HttpClient* Owner() const;

  std::weak_ptr<HttpClient*> owner_;  // expires with the client
  std::string url_;
  std::string method_ = "GET";
  HttpResult result_ = HttpResult::InProgress;
  std::string error_;
  long responseCode_ = 0;
  std::string body_;
  CompletionCallback callback_;
  bool callbackQueued_ = false;  // waiting in the client's list for the next Poll
  bool disposed_ = false;
  uint64_t transferId_ = 0;
  double timeoutSeconds_ = 0;    // as asked for; 0 = none
  double deadline_ = 0;          // steady seconds after which the client gives up; 0 = none
};

}  // namespace engine
