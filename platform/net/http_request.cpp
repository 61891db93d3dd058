#include "platform/net/http_request.h"

#include "platform/net/http_client.h"

namespace engine {

std::span<const uint8_t> HttpRequest::Bytes() const {
  return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
}

HttpClient* HttpRequest::Owner() const {
  auto link = owner_.lock();
  return link ? *link : nullptr;
}

void HttpRequest::SetCompletionCallback(CompletionCallback callback) {
  if (disposed_) return;
  callback_ = std::move(callback);
  if (!callback_ || !IsDone() || callbackQueued_) return;
  if (HttpClient* client = Owner()) {
    client->QueueCallback(*this);
  } else {
    // No client left to poll: the answer is here, so say so now.
    CompletionCallback call = std::move(callback_);
    callback_ = nullptr;
    call(*this);
  }
}

void HttpRequest::Dispose() {
  if (disposed_) return;
  auto keepAlive = shared_from_this();  // the client may hold the last reference
  disposed_ = true;
  callback_ = nullptr;
  if (!IsDone()) {
    if (HttpClient* client = Owner()) client->Abort(*this);
    result_ = HttpResult::Disposed;
    error_ = "disposed before it finished";
    responseCode_ = 0;
  }
  std::string().swap(body_);
}

}  // namespace engine
