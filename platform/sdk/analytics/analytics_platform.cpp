#include "platform/sdk/analytics/analytics_platform.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/prefs/prefs_store.h"
#include "platform/net/http_client.h"

namespace sdk::analytics {
namespace {

constexpr const char* TAG = "analytics";
constexpr const char* CURSOR_KEY = "postedBytes";

using Json = nlohmann::ordered_json;

// Holds the default instance without creating it, so the pump can look for one each frame and find
// null after ResetDefault, whereas Default() would build a new one.
AnalyticsPlatform*& DefaultSlot() {
  static AnalyticsPlatform* instance = nullptr;
  return instance;
}

// Falls back to the system clock when no engine exists, so events can be recorded before an engine
// starts or after it is gone.
double UtcNow() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->clock().UtcNow() : engine::Clock::SystemUtcNow();
}

double RealNow() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->clock().RealtimeSinceStartup() : engine::Clock::SteadyNow();
}

// Indent -1 keeps the record on one line, which the line-based file needs; newlines inside strings
// come out escaped. The replace handler substitutes invalid UTF-8, where the default handler would
// throw in the middle of logging.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Drives the collector once a frame, after everything the frame logged.
class AnalyticsPump final : public engine::EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return 50; }
  // Only the default instance is driven from here; one constructed directly advances only when its
  // own Pump or Flush is called.
  void OnFrameEnd() override {
    if (AnalyticsPlatform* platform = DefaultSlot()) platform->Pump();
  }
};

// Makes the check's answer reach the engine on a frame that does not depend on how fast the
// worker thread ran: at the first frame start at or after the check's delay (engine clock),
// the engine waits for the worker (which by then has only a flag to set). So a simulated run
// with a seed repeats exactly, and a real run sees the answer when the service gives it.
class DependencyCheckArrival final : public engine::EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return -200; }
  void OnFrameBegin() override {
    if (!pending_ || !platform_) return;
    // The small tolerance keeps rounding in the sum of start time and delay from pushing the
    // answer one frame later.
    if (engine::Engine::Current().clock().RealtimeSinceStartup() + 1e-9 < due_) return;
    pending_ = false;
    platform_->WaitForDependencyCheck();
  }
  // Called by a dying platform so that no later frame waits through a dangling pointer; a
  // different platform's registration is left alone.
  void Forget(const AnalyticsPlatform* platform) {
    if (platform_ == platform) pending_ = false, platform_ = nullptr;
  }
  void Expect(AnalyticsPlatform* platform, double due) {
    platform_ = platform;
    due_ = due;
    pending_ = true;
  }

 private:
  AnalyticsPlatform* platform_ = nullptr;
  double due_ = 0;
  bool pending_ = false;
};

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only for a value outside the enumeration, since every named status returns above.
  return "UnavailableOther";
}

struct AnalyticsPlatform::State {
  // Dependency check (the worker only reads its copies and writes `available`).
  std::thread worker;
  std::atomic<DependencyStatus> outcome{DependencyStatus::Available};
  std::atomic<int> delayMilliseconds{0};
  std::atomic<bool> available{false};

  // Record.
  std::string filePath;
  std::FILE* file = nullptr;
  int64_t sessionId = 0;
  size_t eventCount = 0;
  std::string userId;
  // The transparent comparator std::less<> lets find take a string_view without building a
  // std::string.
  std::map<std::string, std::string, std::less<>> userProperties;

  // Collector.
  std::string collectorUrl;
  size_t batchLines = DEFAULT_BATCH_LINES;
  double flushInterval = DEFAULT_FLUSH_INTERVAL_SECONDS;
  double postTimeout = DEFAULT_POST_TIMEOUT_SECONDS;
  std::unique_ptr<engine::PrefsStore> cursorStore;
  // Also tells whether pendingLines is meaningful: before loading, new lines are not counted one
  // by one because LoadCursor will count them from the file.
  bool cursorLoaded = false;
  uint64_t cursor = 0;          // bytes of the record the collector has
  size_t pendingLines = 0;      // complete lines after the cursor
  std::shared_ptr<engine::HttpRequest> inFlight;
  // Size of the running post in file bytes, newlines included; FinishPost advances the cursor by
  // exactly this much, so the body must stay a verbatim copy of the record.
  uint64_t inFlightBytes = 0;
  size_t inFlightLines = 0;
  double lastAttempt = 0;       // real seconds of the last post start (or of setting the URL)
  bool retryWait = false;       // the last post failed: wait a whole interval
  bool flushRequested = false;
  size_t uploadedLines = 0;
  size_t failedPosts = 0;

  // The worker writes `available` through a raw pointer into this object, so it has to be joined
  // before any member goes away.
  ~State() {
    if (worker.joinable()) worker.join();
    if (file) std::fclose(file);
    if (inFlight) inFlight->Dispose();
  }

  const std::string& Path() {
    if (filePath.empty()) filePath = engine::Paths::Join(engine::Paths::DataFolder(), FILE_NAME);
    return filePath;
  }

  bool Append(const std::string& line) {
    if (!file) {
      // Asking for the data folder does not make it: the first event does.
      if (std::string folder = std::filesystem::path(Path()).parent_path().string(); !folder.empty())
        engine::Paths::EnsureFolder(folder);
      file = std::fopen(Path().c_str(), "ab");
      if (!file) {
        engine::Log::Error(TAG, "cannot open " + Path() + " for writing; the event is lost");
        return false;
      }
    }
    const bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fputc('\n', file) != EOF &&
                    std::fflush(file) == 0;
    if (!ok) engine::Log::Error(TAG, "writing " + Path() + " failed");
    return ok;
  }

  Json Envelope() const {
    Json j;
    j["time"] = std::round(UtcNow() * 1000.0) / 1000.0;  // UTC seconds, to the millisecond
    j["session"] = sessionId;
    return j;
  }

  void EnsurePump() {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->System<AnalyticsPump>();
  }

  // Runs once per instance: restores the saved position and counts the complete lines after it,
  // including those left by earlier runs. With the cursor at 0 and a file holding "a\nb\nc",
  // pendingLines becomes 2, as "c" has no newline yet. A missing record resets both values to 0.
  void LoadCursor() {
    if (cursorLoaded) return;
    cursorLoaded = true;
    cursorStore = std::make_unique<engine::PrefsStore>(
        engine::Paths::Join(engine::Paths::DataFolder(), UPLOAD_STATE_FILE_NAME));
    cursor = std::strtoull(cursorStore->GetString(CURSOR_KEY, "0").c_str(), nullptr, 10);
    if (file) std::fflush(file);
    std::ifstream in(Path(), std::ios::binary);
    if (!in) {
      cursor = 0;
      pendingLines = 0;
      return;
    }
    in.seekg(0, std::ios::end);
    const auto size = static_cast<uint64_t>(in.tellg());
    if (cursor > size) {
      engine::Log::Warning(TAG, "the record is shorter than the collector's position; posting it from the start");
      cursor = 0;
    }
    in.seekg(static_cast<std::streamoff>(cursor));
    pendingLines = 0;
    std::string line;
    while (std::getline(in, line)) {
      if (!in.eof()) ++pendingLines;  // a line without its newline is still being written
    }
  }

  void SaveCursor() {
    cursorStore->SetString(CURSOR_KEY, std::to_string(cursor));
    cursorStore->Save();
  }

  // Builds the body from the file at the cursor, up to MAXIMUM_LINES_PER_POST complete lines, and
  // leaves the cursor untouched until the answer is in. Finding no complete line sets the pending
  // count to 0, so Pump stops trying until something is logged.
  void StartPost() {
    std::ifstream in(Path(), std::ios::binary);
    if (!in) return;
    in.seekg(static_cast<std::streamoff>(cursor));
    std::string body, line;
    size_t lines = 0;
    while (lines < MAXIMUM_LINES_PER_POST && std::getline(in, line)) {
      if (in.eof()) break;  // incomplete last line
      body += line;
      body += '\n';
      ++lines;
    }
    if (lines == 0) {
      pendingLines = 0;
      return;
    }
    inFlightBytes = body.size();
    inFlightLines = lines;
    lastAttempt = RealNow();
    // The request is used up by this one post; lines beyond the limit follow the ordinary batch
    // and interval rules.
    flushRequested = false;
    inFlight = engine::HttpClient::Shared().Post(collectorUrl, std::move(body),
                                                 {{"Content-Type", "application/x-ndjson"}}, postTimeout);
  }

  void FinishPost() {
    std::shared_ptr<engine::HttpRequest> done = std::move(inFlight);
    inFlight.reset();
    if (done->Result() == engine::HttpResult::Success) {
      // Saved only after the collector's success, so a process that ends in between sends the same
      // lines again rather than skipping them.
      cursor += inFlightBytes;
      SaveCursor();
      // Lines logged during the post stay pending: 20 sent and 3 added meanwhile gives 23 - 20 =
      // 3. The min keeps the unsigned count from wrapping below zero.
      pendingLines -= std::min(pendingLines, inFlightLines);
      uploadedLines += inFlightLines;
      retryWait = false;
      engine::Log::Debug(TAG, "collector took " + std::to_string(inFlightLines) + " events");
    } else {
      ++failedPosts;
      retryWait = true;
      if (done->Result() == engine::HttpResult::Disposed) {
        engine::Log::Debug(TAG, "post to the collector dropped with the network; kept for a later batch");
      } else {
        engine::Log::Warning(TAG, "post of " + std::to_string(inFlightLines) + " events to the collector failed (" +
                                      std::string(engine::HttpResultName(done->Result())) + ": " + done->Error() +
                                      "); kept for a later batch");
      }
    }
    inFlightBytes = 0;
    inFlightLines = 0;
  }
};

AnalyticsPlatform& AnalyticsPlatform::Default() {
  AnalyticsPlatform*& slot = DefaultSlot();
  if (!slot) slot = new AnalyticsPlatform();
  return *slot;
}

void AnalyticsPlatform::ResetDefault() {
  AnalyticsPlatform*& slot = DefaultSlot();
  AnalyticsPlatform* old = slot;
  // The slot is emptied before the delete, which may block on the worker, so a lookup during
  // destruction finds no half-destroyed instance.
  slot = nullptr;
  delete old;
}

AnalyticsPlatform::AnalyticsPlatform() : state_(std::make_unique<State>()) {
  state_->sessionId = static_cast<int64_t>(std::floor(UtcNow()));
}

AnalyticsPlatform::~AnalyticsPlatform() {
  if (engine::Engine* e = engine::Engine::CurrentOrNull())
    if (auto* arrival = e->FindSystem<DependencyCheckArrival>()) arrival->Forget(this);
}

void AnalyticsPlatform::CheckAndFixDependenciesAsync(DependencyCallback done) {
  // Even a finished worker stays joinable until joined, and assigning to a joinable std::thread
  // ends the process, so this wait must come before the new thread is made.
  WaitForDependencyCheck();
  // Outcome and delay are copied here, so later setter calls affect only the next check.
  const DependencyStatus status = state_->outcome.load();
  const int delay = state_->delayMilliseconds.load();
  std::atomic<bool>* available = &state_->available;
  // Sets when the engine will wait for the answer: a 250 ms delay started at clock 3.0 is due at
  // 3.25. Without an engine nothing is scheduled, and the callback simply runs when the worker
  // gets there.
  if (engine::Engine* e = engine::Engine::CurrentOrNull())
    e->System<DependencyCheckArrival>().Expect(this, e->clock().RealtimeSinceStartup() + delay / 1000.0);
  state_->worker = std::thread([status, delay, available, done = std::move(done)] {
    // The outside service takes its time on its own thread; nothing here touches the engine.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // Stored before the callback, so IsAvailable() is already true inside it. No later check sets
    // it back to false.
    if (status == DependencyStatus::Available) available->store(true);
    if (done) done(status);
  });
}

void AnalyticsPlatform::SetDependencyOutcome(DependencyStatus status) { state_->outcome = status; }

DependencyStatus AnalyticsPlatform::DependencyOutcome() const { return state_->outcome.load(); }

void AnalyticsPlatform::SetDependencyDelayMilliseconds(int milliseconds) {
  state_->delayMilliseconds = milliseconds < 0 ? 0 : milliseconds;
}

// Must not be called from the check's own callback, because a thread cannot join itself.
void AnalyticsPlatform::WaitForDependencyCheck() {
  if (state_->worker.joinable()) state_->worker.join();
}

bool AnalyticsPlatform::IsAvailable() const { return state_->available.load(); }

void AnalyticsPlatform::LogEvent(std::string_view name) { LogEvent(name, {}); }

void AnalyticsPlatform::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  State& s = *state_;
  Json record = s.Envelope();
  record["event"] = std::string(name);
  Json params = Json::object();
  for (const Parameter& p : parameters) {
    // Keeps the variant's type, so integers, doubles and strings stay distinct in the JSON. A
    // repeated parameter name overwrites the earlier value.
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  }
  record["params"] = std::move(params);
  if (!s.userId.empty()) record["user_id"] = s.userId;
  if (!s.userProperties.empty()) {
    Json user = Json::object();
    for (const auto& [key, value] : s.userProperties) user[key] = value;
    record["user"] = std::move(user);
  }
  if (!s.Append(Dump(record))) return;
  ++s.eventCount;
  if (s.cursorLoaded) ++s.pendingLines;
  // Repeated for each event so that an engine created after the URL was set still gets its pump.
  if (!s.collectorUrl.empty()) s.EnsurePump();
}

// Clearing a property also writes a line, with an empty value. These lines are posted like events
// but do not raise EventCount.
void AnalyticsPlatform::SetUserProperty(std::string_view name, std::string_view value) {
  State& s = *state_;
  if (value.empty()) {
    auto it = s.userProperties.find(name);
    if (it != s.userProperties.end()) s.userProperties.erase(it);
  } else {
    s.userProperties[std::string(name)] = std::string(value);
  }
  Json record = s.Envelope();
  record["user_property"] = std::string(name);
  record["value"] = std::string(value);
  if (s.Append(Dump(record)) && s.cursorLoaded) ++s.pendingLines;
}

void AnalyticsPlatform::SetUserId(std::string_view id) { state_->userId = std::string(id); }

const std::string& AnalyticsPlatform::UserId() const { return state_->userId; }

std::string AnalyticsPlatform::UserProperty(std::string_view name) const {
  auto it = state_->userProperties.find(name);
  return it == state_->userProperties.end() ? std::string() : it->second;
}

int64_t AnalyticsPlatform::SessionId() const { return state_->sessionId; }

size_t AnalyticsPlatform::EventCount() const { return state_->eventCount; }

std::string AnalyticsPlatform::FilePath() const { return state_->Path(); }

void AnalyticsPlatform::SetCollectorUrl(std::string url) {
  State& s = *state_;
  if (!url.empty()) {
    std::string error;
    if (!engine::HttpClient::CheckUrl(url, &error)) {
      engine::Log::Warning(TAG, "collector URL refused (" + error + "); events stay in the record only");
      url.clear();
    }
  }
  s.collectorUrl = std::move(url);
  if (s.collectorUrl.empty()) return;
  s.lastAttempt = RealNow();  // a partial batch waits one interval from here
  // The position belongs to the record, not to the URL: after a switch to another collector,
  // posting continues from the same cursor.
  s.LoadCursor();
  s.EnsurePump();
}

const std::string& AnalyticsPlatform::CollectorUrl() const { return state_->collectorUrl; }

void AnalyticsPlatform::SetBatchLines(size_t lines) { state_->batchLines = lines == 0 ? 1 : lines; }

void AnalyticsPlatform::SetFlushIntervalSeconds(double seconds) { state_->flushInterval = seconds < 0 ? 0 : seconds; }

void AnalyticsPlatform::SetPostTimeoutSeconds(double seconds) { state_->postTimeout = seconds; }

void AnalyticsPlatform::Flush() {
  State& s = *state_;
  if (s.collectorUrl.empty()) return;
  s.flushRequested = true;
  // Lifts the wait after a failed post. If a post is still running, flushRequested stays set, and
  // the next one starts as soon as that one is done, even if it failed.
  s.retryWait = false;
  s.EnsurePump();
  Pump();
}

void AnalyticsPlatform::Pump() {
  State& s = *state_;
  // A running post is settled before the URL is looked at, so its result still counts when posting
  // was switched off meanwhile.
  if (s.inFlight) {
    if (!s.inFlight->IsDone()) return;
    s.FinishPost();
  }
  if (s.collectorUrl.empty() || s.pendingLines == 0) return;
  const double sinceLast = RealNow() - s.lastAttempt;
  bool due;
  if (s.flushRequested) {
    due = true;
  } else if (s.retryWait) {
    due = sinceLast >= s.flushInterval;
  } else {
    // With 20 lines and 10 seconds, a 20th line posts at the next pump, while 3 lines wait until
    // 10 seconds after the last attempt. In the retry branch above, a full batch does not shorten
    // the wait.
    due = s.pendingLines >= s.batchLines || sinceLast >= s.flushInterval;
  }
  if (due) s.StartPost();
}

// Includes the lines of a post in flight, since they are subtracted only on success.
size_t AnalyticsPlatform::PendingUploadLines() const { return state_->collectorUrl.empty() ? 0 : state_->pendingLines; }

size_t AnalyticsPlatform::UploadedLines() const { return state_->uploadedLines; }

size_t AnalyticsPlatform::FailedPosts() const { return state_->failedPosts; }

bool AnalyticsPlatform::IsPosting() const { return state_->inFlight != nullptr; }

}  // namespace sdk::analytics
