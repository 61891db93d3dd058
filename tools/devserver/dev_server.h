// DevServer: the dev content server — serves one folder over HTTP (the online settings
// document, the promo feed, images, bundles) for tests and local runs, with fault modes
// that tests switch on per path prefix or for every path.
//
// Serving: GET and HEAD of files below the root folder only. A path with a ".." segment or
// a NUL byte is refused (403), and so is a file whose real path (symlinks resolved) lies
// outside the root; missing files and folders answer 404. The query string never takes
// part in the lookup (cache-busting values like "?r=123" are ignored). Content types come
// from the file's extension. Files up to DevServerOptions::compressUpToBytes are read whole
// and compressed when the client accepts it; larger ones are streamed from disk as they are,
// because compressing megabytes (brotli, about 2 s per MB) outlasts every client's time-out.
//
// Faults: the longest matching path prefix wins ("/" or "" = every path). A fault may
// delay the answer, replace its status, empty or garble its body, drop the connection
// without an answer, hold it unanswered until the client leaves or Stop(), send the body
// slowly (drip), close the connection part way through a body announced whole (truncate) or
// announce a Content-Length the body does not have (length). Set them through this API, the
// program's --fault flags or the control endpoint under CONTROL_PREFIX (see docs/devserver.md).
//
// Threads: the server answers on its own threads; every member may be called from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

/// What happens to the body of a matching answer.
enum class BodyFault { Normal = 0, Empty, Garbage };

/// A fault on the answers to one path prefix. The default value is "no fault".
struct Fault {
  /// Seconds to wait before answering (usually 0); the client leaving or Stop() ends the
  /// wait and the connection.
  double delaySeconds = 0;
  /// Status that replaces the answer's (usually 0: keep it); the body is then a short text.
  int status = 0;
  /// Body kept, emptied or replaced with bytes that parse as nothing (usually Normal).
  BodyFault body = BodyFault::Normal;
  /// Close the connection without sending anything (usually false).
  bool drop = false;
  /// Never answer: hold the connection until the client leaves or Stop() (usually false).
  bool hang = false;
  /// Send the body at this many bytes a second, the headers at once (usually 0: at once).
  size_t dripBytesPerSecond = 0;
  /// Close the connection after this many body bytes, the whole length announced (usually
  /// none). A value at least the body's size sends it whole.
  std::optional<size_t> truncateAfterBytes{};
  /// Announce this Content-Length whatever the body's (usually none); the body goes whole,
  /// then the connection closes.
  std::optional<size_t> contentLength{};
  /// Announce the body's length plus this (usually 0: no change); the announced length never
  /// goes below 0. Ignored when contentLength is set.
  long long contentLengthDelta = 0;

  [[nodiscard]] bool IsNone() const;
  /// True when the answer is written by the fault's own writer (drip, truncate or length).
  [[nodiscard]] bool ShapesTheBody() const;
  /// The text form "delay:S,status:N,empty|garbage,drop,hang,drip:R,truncate:N,length:N|+D|-D"
  /// ("none" for no fault).
  [[nodiscard]] std::string ToString() const;
};

/// Parses the text form of a fault ("delay:1.5,status:500", "garbage", "drip:100",
/// "truncate:10", "length:+5", "none"); in "length:+D" a space stands for "+" too, as a
/// bare "+" in a query string arrives as one. False (and `out` untouched) on an unknown
/// word or a bad number.
[[nodiscard]] bool ParseFault(const std::string& text, Fault& out);

/// Parses a command-line fault "[PREFIX=]FAULT" ("/cp/=status:404", "hang"); the prefix is
/// "/" when none is given. False on a bad fault or a prefix not starting with "/".
[[nodiscard]] bool ParsePrefixedFault(const std::string& text, std::string& prefix, Fault& out);

/// The content type the server sends for a file name ("settings.xml" -> "application/xml").
[[nodiscard]] std::string ContentTypeFor(const std::string& fileName);

/// How a request ended, as the request record says it.
enum class RequestEnd {
  Answered = 0,  ///< the answer was sent (with the length fault: as announced or not)
  Dropped,       ///< the connection closed without a byte of answer (drop)
  Hung,          ///< held unanswered until the client left or the server stopped (hang)
  Truncated,     ///< the connection closed part way through the body (truncate)
  ClientLeft,    ///< the client left before the answer was sent whole (a delay, a drip, a failed write)
  Stopped,       ///< the server stopped before the answer was sent whole (a delay, a drip)
  HeaderTimeout, ///< the request line and headers did not come whole in time
};

/// The word of a RequestEnd in the request log ("answered", "dropped", "hung", "truncated",
/// "client-left", "stopped", "header-timeout").
[[nodiscard]] const char* RequestEndName(RequestEnd end);

/// One request as the request log records it.
struct RequestRecord {
  /// "GET", "HEAD", "POST"; "-" when no request line came whole.
  std::string method = "-";
  /// The path with its query as the client sent it ("/settings.xml?r=1"); "-" when no
  /// request line came whole.
  std::string target = "-";
  /// Status sent (0: none was sent).
  int status = 0;
  /// Body bytes sent.
  size_t bytes = 0;
  RequestEnd end = RequestEnd::Answered;
  /// Seconds from the request's arrival to its end.
  double seconds = 0;

  /// The tab-separated log line, without a line end:
  /// METHOD TARGET STATUS BYTES END SECONDS ("GET\t/a?x=1\t200\t97\tanswered\t0.002"), the
  /// status "-" when none was sent; bytes below 0x21 or above 0x7e in the target are
  /// written %XX (as a client would have), so no field holds a tab or a line end.
  [[nodiscard]] std::string ToLogLine() const;
};

/// Usual size up to which files may be compressed: 256 KiB (about half a second of brotli).
inline constexpr size_t DEFAULT_COMPRESS_UP_TO_BYTES = 256 * 1024;

/// Where and how the server runs.
struct DevServerOptions {
  /// Folder served (required).
  std::string root;
  /// Address to bind (usually "127.0.0.1").
  std::string host = "127.0.0.1";
  /// Port to bind; 0 (usual in tests) picks a free one.
  int port = 0;
  /// Answer the control endpoint (usually true).
  bool controlEndpoint = true;
  /// Print one line per request on stdout (usually false; the program turns it on).
  bool logRequests = false;
  /// Largest file that may be sent compressed (usually DEFAULT_COMPRESS_UP_TO_BYTES); larger
  /// files are streamed from disk uncompressed, with their length.
  size_t compressUpToBytes = DEFAULT_COMPRESS_UP_TO_BYTES;
  /// Seconds a connection may take to send its request line and headers (usually 5); a
  /// client still sending them then is cut off, so slow senders cannot hold every worker.
  double headerTimeoutSeconds = 5.0;
  /// Paths whose request counts are kept (usually 4096); past it the path asked for least
  /// recently is forgotten (its count reads 0 again). The total is always exact.
  size_t maxCountedPaths = 4096;
  /// Where the request lines go when logRequests is on (usually empty: stdout).
  std::function<void(const std::string&)> logLine{};
  /// Called with every content and control request's record as it ends, whether
  /// logRequests is on or not (usually empty). Runs on the server's threads, several at a
  /// time; Stop() returns after the last call.
  std::function<void(const RequestRecord&)> onRequest{};
};

class DevServer {
 public:
  /// Paths below this prefix are the control endpoint, never files.
  static constexpr const char* CONTROL_PREFIX = "/_devserver/";

  explicit DevServer(DevServerOptions options);
  /// Stops the server when it runs.
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  /// Binds and starts answering on a thread of its own; false (with `error` set) when the
  /// root is not a folder or the address cannot be bound. Returns once the server answers.
  [[nodiscard]] bool Start(std::string* error = nullptr);
  /// Ends held and delayed answers, stops listening and joins the threads. Safe to repeat.
  void Stop();
  /// True between a successful Start and Stop.
  [[nodiscard]] bool IsRunning() const;
  /// The bound port (0 before Start).
  [[nodiscard]] int Port() const;
  /// "http://HOST:PORT" of the running server.
  [[nodiscard]] std::string BaseUrl() const;
  /// BaseUrl() followed by `path` ("/settings.xml").
  [[nodiscard]] std::string Url(const std::string& path) const;
  /// The canonical root folder being served.
  [[nodiscard]] std::string Root() const;

  /// Sets the fault of a path prefix ("/" or "" = every path); a fault that IsNone clears it.
  void SetFault(const std::string& pathPrefix, const Fault& fault);
  /// Removes the fault of a prefix.
  void ClearFault(const std::string& pathPrefix);
  /// Removes every fault.
  void ClearFaults();
  /// The fault that applies to `path` (no fault when none matches).
  [[nodiscard]] Fault FaultFor(const std::string& path) const;
  /// Every fault set, by prefix.
  [[nodiscard]] std::map<std::string, Fault> Faults() const;

  /// Requests received so far for `path` (query ignored), control requests excluded; 0 for a
  /// path forgotten past DevServerOptions::maxCountedPaths.
  [[nodiscard]] int RequestCount(const std::string& path) const;
  /// Requests received so far, control requests excluded.
  [[nodiscard]] int TotalRequestCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace devserver
