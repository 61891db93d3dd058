// NativeAdRequest: the native-ad SDK stand-in's request component. It asks a native-ad
// server over HTTP for one ad: GET <server>ad.json?<parameters> (the parameters given with
// AddParameter, form-encoded, in order; "apptoken" and "bundleid" for the sponsored tile),
// and reads one JSON object with "title", "clickUrl", "bannerUrl", "appId",
// "impressionBeacons" and "clickBeacons" (docs/content.md). Its URLs may be relative: they
// are resolved against the URL the answer came from. A request ends in exactly one of its
// two callbacks, from the component's Update: success once the ad is read, failure with a
// reason (no server, the request's time-out, an HTTP error, an answer that is not the
// format, naming the key at fault).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/component.h"

namespace engine {
class HttpClient;
class HttpRequest;
}  // namespace engine

namespace sdk::native {

/// One native ad, its URLs absolute.
struct NativeAd {
  std::string title;
  std::string clickUrl;
  std::string bannerUrl;
  std::string appId;
  std::vector<std::string> impressionBeacons;
  std::vector<std::string> clickBeacons;
};

/// Reads a native-ad answer received from `answerUrl`; false with `why` naming the fault.
[[nodiscard]] bool ParseNativeAnswer(const std::string& text, const std::string& answerUrl, NativeAd& out, std::string& why);

class NativeAdRequest : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(NativeAdRequest)

  /// Real-time seconds a request may take.
  static constexpr double TIMEOUT_SECONDS = 10.0;
  /// The largest answer read.
  static constexpr size_t MAX_ANSWER_BYTES = 64u * 1024u;
  /// The answer's name below the server's URL.
  static constexpr const char* ANSWER_PATH = "ad.json";

  /// The server's base URL (ending in "/"); empty: requests fail with "no native-ad server".
  void SetServer(std::string url) { server_ = std::move(url); }
  /// The HTTP client requests go through (not owned; null: the process's shared one).
  void SetClient(engine::HttpClient* client) { client_ = client; }
  /// Adds a request parameter (name, value), sent form-encoded in the order added.
  void AddParameter(const std::string& name, const std::string& value);
  /// Starts the request; a request already running is not started again.
  void RequestAd(std::function<void()> success, std::function<void(const std::string&)> failure);
  /// The ad once a request succeeded.
  [[nodiscard]] const NativeAd& ad() const { return ad_; }
  /// The URL the last request asked.
  [[nodiscard]] const std::string& requestUrl() const { return url_; }
  [[nodiscard]] bool running() const { return request_ != nullptr; }

  void Update() override;
  void OnDestroy() override;

 private:
  void Finish(bool ok, const std::string& why);

  std::string server_;
  engine::HttpClient* client_ = nullptr;
  std::vector<std::pair<std::string, std::string>> parameters_;
  std::shared_ptr<engine::HttpRequest> request_;
  double startedAt_ = 0;
  std::string url_;
  NativeAd ad_;
  std::function<void()> success_;
  std::function<void(const std::string&)> failure_;
};

}  // namespace sdk::native
