// HttpResult: how one HTTP download ended (or that it has not ended yet).
#pragma once
#include <string_view>

namespace engine {

enum class HttpResult {
  InProgress,       ///< still running (the usual state right after Get)
  Success,          ///< an answer arrived with a status below 400
  ConnectionError,  ///< no answer: bad URL, refused, DNS, TLS, too many redirects, ...
  ProtocolError,    ///< an answer arrived with HTTP status >= 400 (its body is still readable)
  TimedOut,         ///< no complete answer within the real-time time-out
  Disposed,         ///< aborted by Dispose() or by the client shutting down
};

/// Readable name of a result ("Success", "TimedOut", ...).
[[nodiscard]] std::string_view HttpResultName(HttpResult result);

}  // namespace engine
