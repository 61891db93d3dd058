#include "platform/sdk/native/native_ad_request.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/io/json_read.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/net/url.h"

namespace sdk::native {

namespace {

bool ReadText(const nlohmann::json& root, const char* key, bool mayBeEmpty, const std::string& base, bool isUrl,
              std::string& out, std::string& why) {
  auto it = root.find(key);
  if (it == root.end()) {
    why = std::string("the answer has no \"") + key + "\"";
    return false;
  }
  if (!it->is_string()) {
    why = std::string("\"") + key + "\" is not a string";
    return false;
  }
  out = it->get<std::string>();
  if (out.empty() && !mayBeEmpty) {
    why = std::string("\"") + key + "\" is empty";
    return false;
  }
  if (isUrl && !out.empty()) out = engine::ResolveUrl(base, out);
  return true;
}

bool ReadList(const nlohmann::json& root, const char* key, const std::string& base, std::vector<std::string>& out,
              std::string& why) {
  auto it = root.find(key);
  if (it == root.end()) {
    why = std::string("the answer has no \"") + key + "\"";
    return false;
  }
  if (!it->is_array()) {
    why = std::string("\"") + key + "\" is not a list";
    return false;
  }
  out.clear();
  for (const nlohmann::json& item : *it) {
    if (!item.is_string() || item.get<std::string>().empty()) {
      why = std::string("\"") + key + "\" holds something that is not a URL";
      return false;
    }
    out.push_back(engine::ResolveUrl(base, item.get<std::string>()));
  }
  return true;
}

}  // namespace

bool ParseNativeAnswer(const std::string& text, const std::string& answerUrl, NativeAd& out, std::string& why) {
  nlohmann::json root;
  std::string error;
  if (!engine::ParseJson(text, root, error)) {
    why = "the answer is not JSON (" + error + ")";
    return false;
  }
  if (!root.is_object()) {
    why = "the answer is not a JSON object";
    return false;
  }
  NativeAd ad;
  if (!ReadText(root, "title", true, answerUrl, false, ad.title, why) ||
      !ReadText(root, "clickUrl", false, answerUrl, true, ad.clickUrl, why) ||
      !ReadText(root, "bannerUrl", false, answerUrl, true, ad.bannerUrl, why) ||
      !ReadText(root, "appId", true, answerUrl, false, ad.appId, why) ||
      !ReadList(root, "impressionBeacons", answerUrl, ad.impressionBeacons, why) ||
      !ReadList(root, "clickBeacons", answerUrl, ad.clickBeacons, why))
    return false;
  out = std::move(ad);
  return true;
}

void NativeAdRequest::AddParameter(const std::string& name, const std::string& value) { parameters_.emplace_back(name, value); }

void NativeAdRequest::RequestAd(std::function<void()> success, std::function<void(const std::string&)> failure) {
  if (request_) return;
  success_ = std::move(success);
  failure_ = std::move(failure);
  if (server_.empty()) {
    Finish(false, "no native-ad server");
    return;
  }
  url_ = server_ + ANSWER_PATH;
  for (size_t i = 0; i < parameters_.size(); ++i)
    url_ += (i == 0 ? "?" : "&") + engine::FormUrlEncode(parameters_[i].first) + "=" + engine::FormUrlEncode(parameters_[i].second);
  engine::HttpClient& client = client_ ? *client_ : engine::HttpClient::Shared();
  request_ = client.Get(url_, {}, TIMEOUT_SECONDS + 5.0);
  startedAt_ = engine().clock().RealtimeSinceStartup();
}

void NativeAdRequest::Update() {
  if (!request_) return;
  if (!request_->IsDone()) {
    if (engine().clock().RealtimeSinceStartup() - startedAt_ > TIMEOUT_SECONDS)
      Finish(false, "the native-ad server did not answer within " + std::to_string(static_cast<int>(TIMEOUT_SECONDS)) + " s");
    return;
  }
  if (request_->HasError()) {
    Finish(false, "the native ad could not be fetched: " + request_->Error());
    return;
  }
  if (request_->Text().size() > MAX_ANSWER_BYTES) {
    Finish(false, "the native-ad answer is larger than " + std::to_string(MAX_ANSWER_BYTES) + " bytes");
    return;
  }
  std::string why;
  NativeAd ad;
  if (!ParseNativeAnswer(request_->Text(), url_, ad, why)) {
    Finish(false, why);
    return;
  }
  ad_ = std::move(ad);
  Finish(true, "");
}

void NativeAdRequest::Finish(bool ok, const std::string& why) {
  if (request_) request_->Dispose();
  request_.reset();
  auto success = std::move(success_);
  auto failure = std::move(failure_);
  success_ = nullptr;
  failure_ = nullptr;
  if (ok) {
    if (success) success();
  } else if (failure) {
    failure(why);
  }
}

void NativeAdRequest::OnDestroy() {
  if (request_) request_->Dispose();
  request_.reset();
}

}  // namespace sdk::native
