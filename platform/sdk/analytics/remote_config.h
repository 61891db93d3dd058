// RemoteConfig: the stand-in for the outside remote-configuration service.
// Fetch-and-activate reads a JSON document from a file path or an http(s) URL (the source,
// set from --remote-config or a setting) and, when it parses, makes its keys the active
// values; a failed fetch (no source, unreadable file, network error, bad JSON) keeps the
// values activated before. Completion is asynchronous: a file is read in a later frame, a
// URL answers through engine::HttpClient::Shared(). Keys are listed, values read as strings;
// defaults answer for keys no fetch delivered.
// The document is either a flat object {"key": value, ...} or {"entries": {...}}; strings are
// taken as they are, other values by their JSON text (true, 12, 0.5).
// Limits: main thread only; one fetch at a time (a second request joins the running one); a
// file source must be a regular file of at most 16 MiB (pipes and devices are refused, never
// waited on); a document nested deeper than 128 arrays or objects is refused.
// Depends on: engine core (log, engine), engine net; nlohmann-json inside the source only.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::remote_config {

/// How the last fetch ended.
enum class FetchResult {
  None,     ///< no fetch finished yet (the usual state at start)
  Success,  ///< the document was read and activated
  Failure,  ///< nothing was activated; the earlier values stay
};

/// Readable name of a result ("None", "Success", "Failure").
[[nodiscard]] std::string_view FetchResultName(FetchResult result);

/// True when `source` is an http(s) URL (the scheme in any case), which is fetched; any
/// other source names a local file.
[[nodiscard]] bool IsHttpSource(std::string_view source);

class RemoteConfig {
 public:
  /// Real-time limit of a fetch from a URL (usually 10 s).
  static constexpr double DEFAULT_FETCH_TIMEOUT_SECONDS = 10.0;

  /// Called once, on the main thread, with true when the fetch activated new values.
  using FetchCallback = std::function<void(bool activated)>;

  /// The process-wide client, created on first use.
  [[nodiscard]] static RemoteConfig& Default();
  /// Forgets the process-wide client (tests); a running fetch ends without its callbacks.
  static void ResetDefault();

  RemoteConfig();
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  /// Where fetches read: a JSON file path or an http:// or https:// URL; empty (usual) makes
  /// every fetch fail.
  void SetSource(std::string fileOrUrl);
  /// The source, empty when none.
  [[nodiscard]] const std::string& Source() const;
  /// Values for keys that no fetch delivered (replaces earlier defaults).
  void SetDefaults(std::map<std::string, std::string> defaults);
  /// Real-time limit of a URL fetch (usually 10 s).
  void SetFetchTimeoutSeconds(double seconds);

  /// Fetches the source and activates it; `done` runs in a later frame (never inside this call).
  void FetchAndActivate(FetchCallback done = {});
  /// True while a fetch runs.
  [[nodiscard]] bool IsFetching() const;
  /// How the last finished fetch ended.
  [[nodiscard]] FetchResult LastFetchResult() const;
  /// Why the last fetch failed, empty after a success.
  [[nodiscard]] const std::string& LastFetchError() const;

  /// Every key known: the activated ones and the defaults, sorted, each once.
  [[nodiscard]] std::vector<std::string> GetKeys() const;
  /// True when `key` is activated or has a default.
  [[nodiscard]] bool HasKey(std::string_view key) const;
  /// The activated value of `key`, else its default, else "".
  [[nodiscard]] std::string GetString(std::string_view key) const;

  /// Advances a running fetch; the client's own engine system calls it once a frame.
  void Pump();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sdk::remote_config
