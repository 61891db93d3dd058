// HttpTransport: the part of the HTTP client that moves bytes.
// The client hands a transport one order per request and polls it once a frame; the
// transport never blocks and never calls back on its own. The default transport is
// libcurl (curl_transport.h); tests and higher layers may stand in their own (one that
// never answers, canned answers, ...). A transport reports only what happened on the
// wire: the client turns statuses >= 400 into ProtocolError, checks URLs and headers
// before a transport sees them, and backs every time-out up itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/http_result.h"

namespace engine {

/// Request headers as name/value pairs, sent in this order.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// Identifies one transfer; chosen by the client, unique for the client's lifetime.
using HttpTransferId = uint64_t;

/// What to fetch and how (all fields already checked by the client).
struct HttpTransferOrder {
  std::string method = "GET";              ///< "GET" (usual) or "POST"
  std::string url;                         ///< http:// or https:// URL
  std::string body;                        ///< request body sent with POST (empty for GET)
  HttpHeaders headers;                     ///< extra request headers
  double timeoutSeconds = 30.0;            ///< real-time limit of the whole transfer; 0 = none
  int maximumRedirects = 8;                ///< redirects followed before giving up (usually 8)
  size_t maximumBodyBytes = 64u << 20;     ///< larger answers fail (usually 64 MiB)
};

/// How a transfer ended, as seen on the wire.
struct HttpTransferOutcome {
  /// Success when an answer arrived (any status), else ConnectionError or TimedOut.
  HttpResult result = HttpResult::ConnectionError;
  long responseCode = 0;   ///< HTTP status of the last answer, 0 when none arrived
  std::string error;       ///< readable reason when result is not Success
  std::string body;        ///< the answer's bytes
};

/// One finished transfer, as returned by Poll.
struct HttpFinishedTransfer {
  HttpTransferId id = 0;         ///< the id given to Start
  HttpTransferOutcome outcome;   ///< how it ended
};

class HttpTransport {
 public:
  /// Ends the transport; transfers still running are dropped unreported.
  virtual ~HttpTransport() = default;

  /// Starts a transfer; false when it cannot start, with `failure` saying why.
  [[nodiscard]] virtual bool Start(HttpTransferId id, const HttpTransferOrder& order,
                                   HttpTransferOutcome& failure) = 0;
  /// Aborts a running transfer; unknown ids are ignored. Its outcome is never reported.
  virtual void Cancel(HttpTransferId id) = 0;
  /// Advances every transfer without blocking; appends those that finished to `finished`.
  virtual void Poll(std::vector<HttpFinishedTransfer>& finished) = 0;
  /// Transfers started and not yet reported or cancelled.
  [[nodiscard]] virtual size_t ActiveCount() const = 0;
};

}  // namespace engine
