// AnalyticsPlatform: the stand-in for the outside analytics service the framework reports to.
// What it does: an asynchronous dependency check (completed on a worker thread, settable to
// fail), events with named, typed parameters (integer, floating point, string), user
// properties and a user id. Every event is appended at once as one JSON line to
// <data folder>/analytics.jsonl with its time (the engine clock's UTC), the session id, the
// user id and the user properties at that moment; that file is the record.
// When a collector URL is set, the lines are also POSTed there in batches (newline-delimited
// JSON) through engine::HttpClient::Shared(), never waiting within a frame. A failed post is
// a warning and the same lines go out with a later batch; how far the collector has the file
// is kept beside it (analytics-upload.json), so lines survive a restart too.
// Limits: one process per data folder; main thread only, except the dependency check's
// callback, which runs on the worker thread.
// Depends on: engine core (clock, log, paths), engine prefs (upload cursor), engine net.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk::analytics {

/// What the dependency check found.
enum class DependencyStatus {
  Available,              ///< everything the service needs is there (the usual answer)
  UnavailableDisabled,    ///< a needed component is switched off
  UnavailableInvalid,     ///< a needed component is damaged
  UnavailableMissing,     ///< a needed component is not installed
  UnavailablePermission,  ///< the process may not use a needed component
  UnavailableUpdating,    ///< a needed component is being updated
  UnavailableOther,       ///< any other reason
};

/// Readable name of a status ("Available", "UnavailableMissing", ...).
[[nodiscard]] std::string_view DependencyStatusName(DependencyStatus status);

/// One named event parameter.
struct Parameter {
  /// Integer, floating-point or string value.
  using Value = std::variant<int64_t, double, std::string>;

  Parameter(std::string parameterName, int64_t v) : name(std::move(parameterName)), value(v) {}
  Parameter(std::string parameterName, int v) : name(std::move(parameterName)), value(int64_t{v}) {}
  Parameter(std::string parameterName, double v) : name(std::move(parameterName)), value(v) {}
  Parameter(std::string parameterName, std::string v) : name(std::move(parameterName)), value(std::move(v)) {}
  Parameter(std::string parameterName, const char* v) : name(std::move(parameterName)), value(std::string(v)) {}

  std::string name;  ///< parameter name as the service stores it
  Value value;       ///< its typed value
};

class AnalyticsPlatform {
 public:
  /// File name of the event record inside the data folder.
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  /// File name of the collector's upload cursor inside the data folder.
  static constexpr const char* UPLOAD_STATE_FILE_NAME = "analytics-upload.json";
  /// Lines that make a batch post start at once (usually 20).
  static constexpr size_t DEFAULT_BATCH_LINES = 20;
  /// Real seconds after which waiting lines are posted even when fewer than a batch (usually 10);
  /// also the wait before a failed post is tried again.
  static constexpr double DEFAULT_FLUSH_INTERVAL_SECONDS = 10.0;
  /// Real-time limit of one post (usually 10 s).
  static constexpr double DEFAULT_POST_TIMEOUT_SECONDS = 10.0;
  /// Largest number of lines in one post (usually 500).
  static constexpr size_t MAXIMUM_LINES_PER_POST = 500;

  /// Called once, on the worker thread, with the check's result.
  using DependencyCallback = std::function<void(DependencyStatus)>;

  /// The process-wide service, created on first use.
  [[nodiscard]] static AnalyticsPlatform& Default();
  /// Forgets the process-wide service (waits for a running check first); tests and shutdown.
  static void ResetDefault();

  AnalyticsPlatform();
  ~AnalyticsPlatform();
  AnalyticsPlatform(const AnalyticsPlatform&) = delete;
  AnalyticsPlatform& operator=(const AnalyticsPlatform&) = delete;

  // Dependency check.
  /// Starts the check on a worker thread; `done` runs there once (it should only set flags).
  /// A second call while one runs waits for the first to finish before starting.
  void CheckAndFixDependenciesAsync(DependencyCallback done);
  /// The status the next checks report (usually Available).
  void SetDependencyOutcome(DependencyStatus status);
  /// The status the next checks report.
  [[nodiscard]] DependencyStatus DependencyOutcome() const;
  /// Real milliseconds the worker takes before it answers (usually 0).
  void SetDependencyDelayMilliseconds(int milliseconds);
  /// Blocks until a running check's callback has returned; at once when none runs.
  void WaitForDependencyCheck();
  /// True once a check reported Available in this process.
  [[nodiscard]] bool IsAvailable() const;

  // Events and user data.
  /// Records an event without parameters.
  void LogEvent(std::string_view name);
  /// Records an event with its parameters, kept in the given order.
  void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
  /// Sets (or, with an empty value, clears) a user property carried by later events.
  void SetUserProperty(std::string_view name, std::string_view value);
  /// Sets the user id carried by later events (empty: none).
  void SetUserId(std::string_view id);
  /// The user id carried by events (usually empty).
  [[nodiscard]] const std::string& UserId() const;
  /// The value of a user property, empty when unset.
  [[nodiscard]] std::string UserProperty(std::string_view name) const;
  /// This run's session id: the UTC second the service was created at.
  [[nodiscard]] int64_t SessionId() const;
  /// Events recorded by this instance.
  [[nodiscard]] size_t EventCount() const;
  /// The record file: <data folder>/analytics.jsonl.
  [[nodiscard]] std::string FilePath() const;

  // Collector.
  /// Posts the record to `url` (http or https) from now on; empty switches posting off (usual).
  void SetCollectorUrl(std::string url);
  /// The collector URL, empty when none.
  [[nodiscard]] const std::string& CollectorUrl() const;
  /// Lines that start a post at once (usually DEFAULT_BATCH_LINES; at least 1).
  void SetBatchLines(size_t lines);
  /// Real seconds between posts of a partial batch and between retries (usually 10).
  void SetFlushIntervalSeconds(double seconds);
  /// Real-time limit of one post (usually 10 s).
  void SetPostTimeoutSeconds(double seconds);
  /// Starts a post of every waiting line now, unless one is in flight or nothing waits.
  void Flush();
  /// Advances the collector's work; the service's own engine system calls it once a frame.
  void Pump();
  /// Lines of the record the collector has not confirmed yet (0 without a collector).
  [[nodiscard]] size_t PendingUploadLines() const;
  /// Lines the collector confirmed since this instance was created.
  [[nodiscard]] size_t UploadedLines() const;
  /// Posts that failed since this instance was created.
  [[nodiscard]] size_t FailedPosts() const;
  /// True while a post is in flight.
  [[nodiscard]] bool IsPosting() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sdk::analytics
