#include "platform/sdk/analytics/remote_config.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/json_read.h"
#include "platform/net/http_client.h"

namespace sdk::remote_config {
namespace {

constexpr const char* TAG = "remoteconfig";
// 16 shifted left by 20 is 16 * 1,048,576 = 16,777,216 bytes; Pump passes it as the limit of the
// file read.
constexpr size_t MAXIMUM_FILE_BYTES = 16u << 20;

// Returns the pointer itself by reference, so Default and ResetDefault can assign it while the
// pump looks at it without creating a client.
RemoteConfig*& DefaultSlot() {
  static RemoteConfig* instance = nullptr;
  return instance;
}

// Parses the document into key -> text; false with the reason when it is not one. The
// nesting limit comes first: values are turned back into text by the library's recursive dump.
bool ParseDocument(const std::string& text, std::map<std::string, std::string>& out, std::string& error) {
  using Json = nlohmann::json;
  Json doc;
  std::string why;
  if (!engine::ParseJson(text, doc, why)) {
    error = "the document is refused: " + why;
    return false;
  }
  if (!doc.is_object()) {
    error = "the document is not a JSON object";
    return false;
  }
  const Json* entries = &doc;
  // The wrapper counts only when "entries" is the sole member. {"entries": {"a": 1}} yields a =
  // "1", while {"entries": {}, "b": 2} is read as a flat document with the keys "entries" = "{}"
  // and "b" = "2".
  if (auto it = doc.find("entries"); it != doc.end() && doc.size() == 1) {
    if (!it->is_object()) {
      error = "\"entries\" is not an object";
      return false;
    }
    entries = &*it;
  }
  out.clear();
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    // Strings are copied without quotes; other values are dumped compactly, so [1, 2] becomes
    // "[1,2]" and null becomes "null". The replace handler substitutes invalid UTF-8, where the
    // default one would throw.
    out[it.key()] = it->is_string() ? it->get_ref<const std::string&>()
                                    : it->dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return true;
}

// Finishes fetches once a frame, after the frame's work.
class RemoteConfigPump final : public engine::EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return 50; }
  void OnFrameEnd() override {
    // Reads the slot afresh each frame, so a client dropped by ResetDefault is no longer pumped
    // and none is created just to be polled.
    if (RemoteConfig* config = DefaultSlot()) config->Pump();
  }
};

}  // namespace

bool IsHttpSource(std::string_view source) {
  auto starts = [source](std::string_view prefix) {
    if (source.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(source[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

std::string_view FetchResultName(FetchResult result) {
  switch (result) {
    case FetchResult::None: return "None";
    case FetchResult::Success: return "Success";
    case FetchResult::Failure: return "Failure";
  }
  return "None";
}

struct RemoteConfig::State {
  std::string source;
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> active;
  double fetchTimeout = DEFAULT_FETCH_TIMEOUT_SECONDS;

  // Set by FetchAndActivate and cleared by Complete; while it is true, further calls only add
  // their callback.
  bool fetching = false;
  bool fileReadDue = false;  // a file source is read at the next Pump
  // Copied from `source` when the fetch starts, so SetSource during a fetch affects the next one
  // only.
  std::string fetchingSource;
  std::shared_ptr<engine::HttpRequest> request;
  std::vector<FetchCallback> callbacks;
  FetchResult lastResult = FetchResult::None;
  std::string lastError;

  ~State() {
    // A request still held here belongs to a fetch that never reached Complete, since Complete
    // resets it.
    if (request) request->Dispose();
  }

  /// `noSource`: nothing is configured, which is no fault of the service (logged as info).
  void Complete(bool ok, const std::string& text, const std::string& failure, bool noSource = false) {
    // Parsing into a local map leaves `active` untouched when the document is refused.
    std::map<std::string, std::string> parsed;
    std::string error = failure;
    // A delivered text can still fail here; `ok` then turns false and `error` carries the parser's
    // reason, so both kinds of failure share the branch below.
    if (ok) ok = ParseDocument(text, parsed, error);
    if (ok) {
      active = std::move(parsed);
      lastResult = FetchResult::Success;
      lastError.clear();
      engine::Log::Info(TAG, "fetched and activated " + std::to_string(active.size()) + " keys");
    } else {
      lastResult = FetchResult::Failure;
      lastError = error;
      const std::string line =
          "fetch failed (" + error + "); keeping the " + std::to_string(active.size()) + " keys activated before";
      if (noSource)
        engine::Log::Info(TAG, line);
      else
        engine::Log::Warning(TAG, line);
    }
    fetching = false;
    fileReadDue = false;
    // Pump takes a non-null request as the sign of a URL fetch, so one left behind would answer
    // the next file fetch with the old text.
    request.reset();
    std::vector<FetchCallback> due;
    // The fetch is already marked finished and the list is emptied first, so a callback may call
    // FetchAndActivate again: that starts a new fetch, and its callback joins the new list instead
    // of this loop. No member is touched after this swap.
    due.swap(callbacks);
    for (auto& callback : due)
      if (callback) callback(ok);
  }
};

RemoteConfig& RemoteConfig::Default() {
  RemoteConfig*& slot = DefaultSlot();
  if (!slot) slot = new RemoteConfig();
  return *slot;
}

void RemoteConfig::ResetDefault() {
  RemoteConfig*& slot = DefaultSlot();
  RemoteConfig* old = slot;
  // Cleared before the delete, so the slot never holds a pointer to a client being destroyed.
  slot = nullptr;
  delete old;
}

RemoteConfig::RemoteConfig() : state_(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State type to delete it, and the header only
// declares it.
RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::SetSource(std::string fileOrUrl) { state_->source = std::move(fileOrUrl); }

const std::string& RemoteConfig::Source() const { return state_->source; }

void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults) { state_->defaults = std::move(defaults); }

void RemoteConfig::SetFetchTimeoutSeconds(double seconds) { state_->fetchTimeout = seconds; }

void RemoteConfig::FetchAndActivate(FetchCallback done) {
  State& s = *state_;
  s.callbacks.push_back(std::move(done));
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->System<RemoteConfigPump>();
  if (s.fetching) return;
  s.fetching = true;
  s.fetchingSource = s.source;
  if (IsHttpSource(s.fetchingSource)) {
    engine::Log::Info(TAG, "fetching " + engine::HttpClient::RedactUrl(s.fetchingSource));
    s.request = engine::HttpClient::Shared().Get(s.fetchingSource, {}, s.fetchTimeout);
  } else {
    s.fileReadDue = true;  // also when empty: the failure is reported in a later frame all the same
  }
}

bool RemoteConfig::IsFetching() const { return state_->fetching; }

FetchResult RemoteConfig::LastFetchResult() const { return state_->lastResult; }

const std::string& RemoteConfig::LastFetchError() const { return state_->lastError; }

std::vector<std::string> RemoteConfig::GetKeys() const {
  std::set<std::string> keys;
  for (const auto& entry : state_->active) keys.insert(entry.first);
  for (const auto& entry : state_->defaults) keys.insert(entry.first);
  return {keys.begin(), keys.end()};
}

bool RemoteConfig::HasKey(std::string_view key) const {
  const std::string k(key);
  return state_->active.count(k) > 0 || state_->defaults.count(k) > 0;
}

std::string RemoteConfig::GetString(std::string_view key) const {
  const std::string k(key);
  // Presence decides, not content: a key activated with an empty string returns "" and hides its
  // default.
  if (auto it = state_->active.find(k); it != state_->active.end()) return it->second;
  if (auto it = state_->defaults.find(k); it != state_->defaults.end()) return it->second;
  return {};
}

// Polls without waiting for a request: an unfinished one simply returns until a later call. A file
// fetch is read and completed within a single call.
void RemoteConfig::Pump() {
  State& s = *state_;
  if (!s.fetching) return;
  if (s.request) {
    if (!s.request->IsDone()) return;
    const bool ok = s.request->Result() == engine::HttpResult::Success;
    // Text and error are copied out first because Complete releases the request.
    const std::string text = s.request->Text();
    const std::string error = ok ? std::string()
                                 : std::string(engine::HttpResultName(s.request->Result())) + ": " + s.request->Error();
    s.Complete(ok, text, error);
    return;
  }
  if (!s.fileReadDue) return;
  if (s.fetchingSource.empty()) {
    s.Complete(false, {}, "no remote configuration source is set", true);
    return;
  }
  engine::FileReadResult file = engine::ReadRegularFile(s.fetchingSource, MAXIMUM_FILE_BYTES);
  if (!file.ok()) {
    s.Complete(false, {}, file.error);
    return;
  }
  s.Complete(true, file.bytes, {});
}

}  // namespace sdk::remote_config
