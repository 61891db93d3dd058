// The dev content server on cpp-httplib. Files are looked up segment by segment below the
// canonical root, then the found file's real path must still lie below it, so neither ".."
// nor a symlink can lead out. Faults are applied in the request handler; a dropped or held
// connection is shut down on its socket, which httplib does not hand to handlers, so the
// socket is found by the request's address pair. Large files go out through a content
// provider with a known length, which httplib sends as it is: never compressed, never
// held in memory whole. The drip, truncate and length faults write their answer on the
// socket themselves, so the body goes out at their pace and length, never compressed.
#include "tools/devserver/dev_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

namespace devserver {

namespace fs = std::filesystem;

namespace {

// Bytes that parse as no document: not UTF-8, not XML, not JSON, not an image.
constexpr char GARBAGE[] = "\xff\xfe\x00\x01<<garbage ]]> }{ \x80\x81\x82 not-a-document\x00\x1b\xc3\x28";

// Idle connections would hold a worker (and Stop) for httplib's keep-alive time-out.
constexpr size_t MAX_REQUESTS_PER_CONNECTION = 1;
constexpr size_t WORKER_THREADS = 16;

// Reading a request body (control POSTs) and writing an answer: milliseconds per step.
constexpr int IO_TIMEOUT_MS = 5000;
// How often a held or delayed answer looks whether its client is still there.
constexpr auto CLIENT_CHECK = std::chrono::milliseconds(50);

constexpr size_t GARBAGE_SIZE = sizeof(GARBAGE) - 1;
constexpr size_t STREAM_CHUNK = 64 * 1024;

// `size` garbage bytes as seen from `offset` of an endless repetition of the pattern.
void FillGarbage(char* out, size_t offset, size_t size) {
  for (size_t i = 0; i < size; ++i) out[i] = GARBAGE[(offset + i) % GARBAGE_SIZE];
}

std::string GarbageBody(size_t originalSize) {
  std::string body(originalSize < GARBAGE_SIZE ? GARBAGE_SIZE : originalSize, '\0');
  FillGarbage(body.data(), 0, body.size());
  return body;
}

// Sends `size` bytes of the open file `fd` (or garbage in their place) as they are, chunk
// by chunk as the client takes them; the provider closes the file when the answer is done.
void StreamFile(httplib::Response& res, int fd, size_t size, const std::string& contentType, bool garbage) {
  res.set_content_provider(
      size, contentType,
      [fd, garbage](size_t offset, size_t length, httplib::DataSink& sink) {
        std::vector<char> buffer(std::min(length, STREAM_CHUNK));
        if (garbage) {
          FillGarbage(buffer.data(), offset, buffer.size());
          return sink.write(buffer.data(), buffer.size());
        }
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        // A file that shrank since the answer began ends the connection short, not padded.
        if (got <= 0) return false;
        return sink.write(buffer.data(), static_cast<size_t>(got));
      },
      [fd](bool) { ::close(fd); });
}

std::string Trimmed(std::string prefix) {
  if (prefix.empty()) prefix = "/";
  return prefix;
}

// Port and printable address of a socket address; false for other families.
bool Describe(const sockaddr_storage& address, int& port, std::string& text) {
  char buffer[INET6_ADDRSTRLEN] = {0};
  if (address.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&address);
    port = ntohs(a->sin_port);
    inet_ntop(AF_INET, &a->sin_addr, buffer, sizeof(buffer));
  } else if (address.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&address);
    port = ntohs(a->sin6_port);
    inet_ntop(AF_INET6, &a->sin6_addr, buffer, sizeof(buffer));
  } else {
    return false;
  }
  text = buffer;
  return true;
}


double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string SecondsText(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.1f s", seconds);
  return buffer;
}

// The connection being answered on this worker thread.
struct Connection {
  int fd = -1;
  std::chrono::steady_clock::time_point accepted;
  std::chrono::steady_clock::time_point headerDeadline;
  bool headersDone = false;
  bool headerTimedOut = false;
  bool writeFailed = false;
  bool logged = false;
  // When the request line and headers had come.
  std::chrono::steady_clock::time_point requestStart;
  // What happened instead of the usual answer ("dropped", "hung, client left after 3.2 s",
  // a dripped or truncated answer); empty when httplib sent the answer.
  std::string outcome;
  // The record of an answer in `outcome`: how it ended, the status and body bytes sent.
  RequestEnd end = RequestEnd::Answered;
  int sentStatus = 0;
  size_t sentBytes = 0;
};

thread_local Connection* t_connection = nullptr;

// True when the peer has closed or reset the connection.
bool ClientGone(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Shuts the request's connection down (both ways), so the client gets no answer at all.
void ShutDownConnection() {
  if (t_connection != nullptr) ::shutdown(t_connection->fd, SHUT_RDWR);
}

// Sends all of `data` on the socket, each step waiting at most IO_TIMEOUT_MS; false when the
// client is gone or stopped reading.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    pollfd p{fd, POLLOUT, 0};
    int n;
    do {
      n = ::poll(&p, 1, IO_TIMEOUT_MS);
    } while (n < 0 && errno == EINTR);
    if (n <= 0 || (p.revents & POLLOUT) == 0) return false;
    ssize_t sent;
    do {
      sent = ::send(fd, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return status < 400 ? "OK" : "Error";
  }
}

// httplib's view of one accepted socket: buffered reads under the header deadline (until the
// headers are read) or the per-step time-out, writes that note when the client is gone.
class ConnectionStream final : public httplib::Stream {
 public:
  explicit ConnectionStream(Connection& connection) : c_(connection) {}

  bool is_readable() const override { return Ready(POLLIN, ReadTimeoutMs()); }
  bool is_writable() const override { return Ready(POLLOUT, IO_TIMEOUT_MS) && !ClientGone(c_.fd); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      const int timeout = ReadTimeoutMs();
      if (timeout <= 0 || !Ready(POLLIN, timeout)) {
        if (!c_.headersDone && std::chrono::steady_clock::now() >= c_.headerDeadline) c_.headerTimedOut = true;
        return -1;
      }
      ssize_t got;
      do {
        got = ::recv(c_.fd, buffer_, sizeof(buffer_), 0);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return got;
      begin_ = 0;
      end_ = static_cast<size_t>(got);
    }
    const size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!Ready(POLLOUT, IO_TIMEOUT_MS)) {
      c_.writeFailed = true;
      return -1;
    }
    ssize_t sent;
    do {
      sent = ::send(c_.fd, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) c_.writeFailed = true;
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    if (::getpeername(c_.fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) Describe(address, port, ip);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    if (::getsockname(c_.fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) Describe(address, port, ip);
  }
  socket_t socket() const override { return c_.fd; }

 private:
  // Milliseconds the next read may wait: up to the header deadline while headers come in.
  int ReadTimeoutMs() const {
    if (c_.headersDone) return IO_TIMEOUT_MS;
    // Rounded up, so a wait that ends unready ends at or past the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(c_.headerDeadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, IO_TIMEOUT_MS));
  }

  bool Ready(short events, int timeoutMs) const {
    pollfd p{c_.fd, events, 0};
    int n;
    do {
      n = ::poll(&p, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & events) != 0;
  }

  Connection& c_;
  char buffer_[4096];
  size_t begin_ = 0, end_ = 0;
};

}  // namespace

struct DevServer::State {
  DevServerOptions options;
  fs::path root;  // canonical
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  std::atomic<bool> running{false};

  mutable std::mutex mutex;  // faults, counts
  std::map<std::string, Fault> faults;
  // Counts by path, at most options.maxCountedPaths of them; `recent` orders the paths from
  // the most to the least recently asked for.
  struct PathCount {
    int requests = 0;
    std::list<std::string>::iterator place;
  };
  std::unordered_map<std::string, PathCount> counts;
  std::list<std::string> recent;
  int total = 0;

  std::mutex waitMutex;
  std::condition_variable waitCondition;
  bool stopping = false;

  enum class WaitEnd { Elapsed, Stopped, ClientLeft };

  // Waits up to `seconds` (forever when negative), ending early when the server stops or the
  // client of this thread's connection goes.
  WaitEnd Wait(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(waitMutex);
    for (;;) {
      if (stopping) return WaitEnd::Stopped;
      if (t_connection != nullptr && ClientGone(t_connection->fd)) return WaitEnd::ClientLeft;
      auto slice = std::chrono::duration<double>(CLIENT_CHECK);
      if (seconds >= 0) {
        const double left = seconds - SecondsSince(start);
        if (left <= 0) return WaitEnd::Elapsed;
        slice = std::min(slice, std::chrono::duration<double>(left));
      }
      waitCondition.wait_for(lock, slice, [this] { return stopping; });
    }
  }

  void Count(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    ++total;
    auto it = counts.find(path);
    if (it != counts.end()) {
      recent.splice(recent.begin(), recent, it->second.place);
      ++it->second.requests;
      return;
    }
    while (!recent.empty() && counts.size() >= std::max<size_t>(options.maxCountedPaths, 1)) {
      counts.erase(recent.back());
      recent.pop_back();
    }
    recent.push_front(path);
    counts.emplace(path, PathCount{1, recent.begin()});
  }

  int CountOf(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = counts.find(path);
    return it == counts.end() ? 0 : it->second.requests;
  }

  Fault FaultFor(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex);
    const Fault* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, fault] : faults)
      if (path.compare(0, prefix.size(), prefix) == 0 && (best == nullptr || prefix.size() > bestLength)) {
        best = &fault;
        bestLength = prefix.size();
      }
    return best ? *best : Fault{};
  }

  // Finds the file for a request path; the status to answer when there is none.
  int Resolve(const std::string& path, fs::path& file) const {
    if (path.empty() || path[0] != '/') return 400;
    if (path.find('\0') != std::string::npos) return 403;
    fs::path relative;
    std::stringstream segments(path);
    std::string segment;
    while (std::getline(segments, segment, '/')) {
      if (segment.empty() || segment == ".") continue;
      if (segment == "..") return 403;
      relative /= segment;  // a segment never starts with "/", so it cannot replace the path
    }
    if (relative.empty()) return 404;
    std::error_code ec;
    const fs::path real = fs::canonical(root / relative, ec);
    if (ec) return 404;
    const std::string rootText = root.string() + "/";
    if (real.string().compare(0, rootText.size(), rootText) != 0) return 403;
    if (!fs::is_regular_file(real, ec)) return 404;
    file = real;
    return 200;
  }

  // Answers with the file: read whole when it may be compressed, else streamed. True when
  // the body fault is already applied (a streamed answer).
  bool ServeFile(const fs::path& file, BodyFault bodyFault, bool ranged, httplib::Response& res) const {
    const std::string type = ContentTypeFor(file.filename().string());
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0) ::close(fd);
      res.status = 500;
      res.set_content("cannot read file\n", "text/plain; charset=utf-8");
      return false;
    }
    const auto size = static_cast<size_t>(st.st_size);
    // httplib cuts the one range asked for (several are dropped before routing).
    res.status = ranged ? 206 : 200;
    if (size > options.compressUpToBytes) {
      if (bodyFault == BodyFault::Empty) {
        ::close(fd);
        res.set_content("", type);
      } else {
        StreamFile(res, fd, size, type, bodyFault == BodyFault::Garbage);
      }
      return true;
    }
    std::string text(size, '\0');
    size_t done = 0;
    while (done < size) {
      const ssize_t got = ::pread(fd, text.data() + done, size - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    ::close(fd);
    if (done < size) {
      res.status = 500;
      res.set_content("cannot read file\n", "text/plain; charset=utf-8");
      return false;
    }
    res.set_content(text, type);
    return false;
  }

  // Writes the answer prepared in `res` itself, for the faults that shape its body: the
  // headers at once, announcing the whole body (or the length fault's length), then the
  // body at the drip rate, cut after the truncate count; then closes the connection. A
  // Range is ignored: the whole body is the one shaped.
  void WriteShaped(const httplib::Request& req, httplib::Response& res, const Fault& fault) {
    Connection* c = t_connection;
    if (c == nullptr) return;
    const bool streamed = static_cast<bool>(res.content_provider_);
    const size_t size = streamed ? res.content_length_ : res.body.size();
    const int status = res.status == 206 ? 200 : res.status;
    size_t announced = size;
    if (fault.contentLength) {
      announced = *fault.contentLength;
    } else if (fault.contentLengthDelta < 0) {
      const auto less = static_cast<size_t>(-fault.contentLengthDelta);
      announced = less > size ? 0 : size - less;
    } else {
      announced = size + static_cast<size_t>(fault.contentLengthDelta);
    }
    const bool head = req.method == "HEAD";
    const size_t limit = head ? 0 : fault.truncateAfterBytes ? std::min(*fault.truncateAfterBytes, size) : size;

    std::string headers = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
    const std::string type = res.get_header_value("Content-Type");
    if (!type.empty()) headers += "Content-Type: " + type + "\r\n";
    headers += "Content-Length: " + std::to_string(announced) + "\r\nConnection: close\r\n\r\n";

    const auto start = std::chrono::steady_clock::now();
    size_t sent = 0;
    RequestEnd how = RequestEnd::Answered;
    std::string cause;
    bool ok = SendAll(c->fd, headers.data(), headers.size());
    if (!ok) {
      how = RequestEnd::ClientLeft;
      cause = "client left after " + SecondsText(SecondsSince(start));
    }
    std::string chunk;
    httplib::DataSink sink;
    sink.write = [&chunk](const char* data, size_t length) {
      chunk.append(data, length);
      return true;
    };
    sink.is_writable = [] { return true; };
    sink.done = [] {};
    while (ok && sent < limit) {
      size_t due = limit;
      if (fault.dripBytesPerSecond > 0) {
        const double elapsed = SecondsSince(start);
        due = std::min(limit, static_cast<size_t>(elapsed * static_cast<double>(fault.dripBytesPerSecond)));
        if (due <= sent) {
          const double next = static_cast<double>(sent + 1) / static_cast<double>(fault.dripBytesPerSecond) - elapsed;
          const WaitEnd waited = Wait(std::clamp(next, 0.001, 0.05));
          if (waited != WaitEnd::Elapsed) {
            how = waited == WaitEnd::ClientLeft ? RequestEnd::ClientLeft : RequestEnd::Stopped;
            cause = std::string(waited == WaitEnd::ClientLeft ? "client left after " : "ended by stop after ") +
                    SecondsText(SecondsSince(start));
            break;
          }
          continue;
        }
      }
      const size_t length = std::min(due - sent, STREAM_CHUNK);
      chunk.clear();
      if (streamed) {
        if (!res.content_provider_(sent, length, sink) || chunk.empty()) break;  // the file shrank
        if (chunk.size() > length) chunk.resize(length);
      } else {
        chunk.assign(res.body, sent, length);
      }
      if (!SendAll(c->fd, chunk.data(), chunk.size())) {
        how = RequestEnd::ClientLeft;
        cause = "client left after " + SecondsText(SecondsSince(start));
        break;
      }
      sent += chunk.size();
    }
    if (how == RequestEnd::Answered && sent < limit) {
      how = RequestEnd::Truncated;
      cause = "file shrank, connection closed";
    } else if (how == RequestEnd::Answered && !head && sent < size) {
      how = RequestEnd::Truncated;
      cause = "connection closed after " + std::to_string(sent) + " bytes";
    }

    std::string text = std::to_string(status) + " (";
    text += sent < size && !head ? std::to_string(sent) + " of " + std::to_string(size) : std::to_string(head ? 0 : size);
    text += " bytes";
    if (announced != size) text += ", Content-Length " + std::to_string(announced) + " announced";
    text += ")";
    if (fault.dripBytesPerSecond > 0)
      text += ", dripped at " + std::to_string(fault.dripBytesPerSecond) + " bytes/s over " +
              SecondsText(SecondsSince(start));
    if (!cause.empty()) text += ", " + cause;
    c->outcome = text;
    c->end = how;
    c->sentStatus = ok || sent > 0 ? status : 0;
    c->sentBytes = sent;
    // The content provider's file is closed when httplib drops the response; httplib's own
    // answer then finds the connection shut.
    ShutDownConnection();
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    Count(req.path);
    const Fault fault = FaultFor(req.path);
    const auto start = std::chrono::steady_clock::now();
    auto end = [&](RequestEnd how, const std::string& what) {
      if (t_connection != nullptr) {
        t_connection->outcome = what;
        t_connection->end = how;
      }
      ShutDownConnection();
    };
    auto why = [&](WaitEnd how) {
      return std::string(how == WaitEnd::ClientLeft ? "client left after " : "ended by stop after ") +
             SecondsText(SecondsSince(start));
    };
    if (fault.delaySeconds > 0) {
      const WaitEnd how = Wait(fault.delaySeconds);
      if (how != WaitEnd::Elapsed) {
        char delay[32];
        std::snprintf(delay, sizeof(delay), "%g s", fault.delaySeconds);
        return end(how == WaitEnd::ClientLeft ? RequestEnd::ClientLeft : RequestEnd::Stopped,
                   std::string("delayed ") + delay + ", " + why(how));
      }
    }
    if (fault.hang) return end(RequestEnd::Hung, "hung, " + why(Wait(-1)));
    if (fault.drop) return end(RequestEnd::Dropped, "dropped");

    if (fault.status != 0) {
      res.status = fault.status;
      res.set_content("fault: status " + std::to_string(fault.status) + "\n", "text/plain; charset=utf-8");
    } else {
      fs::path file;
      const int status = Resolve(req.path, file);
      std::string body;
      if (status == 200) {
        if (ServeFile(file, fault.body, !req.ranges.empty(), res)) {
          if (fault.ShapesTheBody()) WriteShaped(req, res, fault);
          return;
        }
      } else {
        res.status = status;
        res.set_content(status == 403 ? "forbidden\n" : status == 400 ? "bad request\n" : "not found\n",
                        "text/plain; charset=utf-8");
      }
    }
    if (fault.body == BodyFault::Empty) res.body.clear();
    if (fault.body == BodyFault::Garbage) res.body = GarbageBody(res.body.size());
    if (fault.ShapesTheBody()) WriteShaped(req, res, fault);
  }

  void Control(const httplib::Request& req, httplib::Response& res) {
    const std::string command = req.path.substr(std::string(CONTROL_PREFIX).size());
    const std::string prefix = Trimmed(req.get_param_value("prefix"));
    auto answer = [&res](int status, const std::string& text) {
      res.status = status;
      res.set_content(text + "\n", "text/plain; charset=utf-8");
    };
    if (command == "fault") {
      Fault fault;
      if (!req.has_param("set") || !ParseFault(req.get_param_value("set"), fault) || prefix[0] != '/')
        return answer(400,
                      "usage: fault?prefix=/path&set=delay:S,status:N,empty|garbage,drop,hang,drip:R,truncate:N,"
                      "length:N|%2BD|-D");
      std::lock_guard<std::mutex> lock(mutex);
      if (fault.IsNone())
        faults.erase(prefix);
      else
        faults[prefix] = fault;
      return answer(200, prefix + " " + fault.ToString());
    }
    if (command == "clear") {
      std::lock_guard<std::mutex> lock(mutex);
      if (req.has_param("prefix"))
        faults.erase(prefix);
      else
        faults.clear();
      return answer(200, "cleared");
    }
    if (command == "faults") {
      std::lock_guard<std::mutex> lock(mutex);
      std::string text;
      for (const auto& [p, f] : faults) text += p + " " + f.ToString() + "\n";
      res.status = 200;
      res.set_content(text, "text/plain; charset=utf-8");
      return;
    }
    if (command == "count") {
      std::lock_guard<std::mutex> lock(mutex);
      if (!req.has_param("path")) return answer(200, std::to_string(total));
      const auto it = counts.find(req.get_param_value("path"));
      return answer(200, std::to_string(it == counts.end() ? 0 : it->second.requests));
    }
    answer(404, "unknown control command");
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    if (options.controlEndpoint && req.path.compare(0, std::string(CONTROL_PREFIX).size(), CONTROL_PREFIX) == 0)
      Control(req, res);
    else
      Serve(req, res);
  }
};

namespace {

// The query of the request target as the client sent it ("?r=1"; "" when there is none).
std::string QueryText(const httplib::Request& req) {
  const size_t mark = req.target.find('?');
  return mark == std::string::npos ? std::string() : req.target.substr(mark);
}

// The request line as logged for a request httplib has read: the path (decoded) and query.
std::string RequestText(const httplib::Request& req) { return req.method + " " + req.path + QueryText(req); }

// httplib's server, taking each accepted socket itself (see the top of this file).
class Server final : public httplib::Server {
 public:
  explicit Server(const DevServerOptions& options) : options_(options) {}

  std::string HeaderTimeOutText() const {
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%g s", options_.headerTimeoutSeconds);
    return std::string("headers not complete after ") + seconds + ", connection closed";
  }

  // Logs the request line and hands its record on; `req` and `res` are null for a
  // connection that never sent a whole request line.
  void Finish(const Connection* c, const httplib::Request* req, const httplib::Response* res) const {
    RequestRecord record;
    std::string text;
    if (req != nullptr) {
      record.method = req->method;
      record.target = req->target.empty() ? req->path + QueryText(*req) : req->target;
    }
    const auto now = std::chrono::steady_clock::now();
    if (c != nullptr && c->headerTimedOut) {
      record.end = RequestEnd::HeaderTimeout;
      text = HeaderTimeOutText();
      record.seconds = std::chrono::duration<double>(now - c->accepted).count();
    } else if (c != nullptr && !c->outcome.empty()) {
      record.end = c->end;
      record.status = c->sentStatus;
      record.bytes = c->sentBytes;
      text = c->outcome;
    } else if (res != nullptr) {
      // A streamed answer has no body in memory; its length is the provider's.
      const size_t bytes = res->content_provider_ ? res->content_length_ : res->body.size();
      record.status = res->status;
      record.bytes = req != nullptr && req->method == "HEAD" ? 0 : bytes;  // a HEAD answer has no body
      text = std::to_string(res->status) + " (" + std::to_string(bytes) + " bytes)";
      if (c != nullptr && c->writeFailed) {
        record.end = RequestEnd::ClientLeft;
        text += ", client left before the answer was sent";
      }
    }
    if (c != nullptr && record.end != RequestEnd::HeaderTimeout)
      record.seconds = std::chrono::duration<double>(now - c->requestStart).count();
    Log((req != nullptr ? RequestText(*req) : std::string("-")) + " -> " + text);
    if (options_.onRequest) options_.onRequest(record);
  }

  void Log(const std::string& line) const {
    if (!options_.logRequests) return;
    if (options_.logLine) {
      options_.logLine(line);
      return;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    Connection connection;
    connection.fd = sock;
    connection.accepted = std::chrono::steady_clock::now();
    connection.headerDeadline =
        connection.accepted + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(std::max(options_.headerTimeoutSeconds, 0.0)));
    t_connection = &connection;
    ConnectionStream stream(connection);
    bool closed = false;
    const bool ok = process_request(stream, true, closed, [&connection](httplib::Request& req) {
      connection.headersDone = true;
      connection.requestStart = std::chrono::steady_clock::now();
      // Several ranges are answered with the whole file (a server may ignore Range).
      if (req.ranges.size() > 1) req.ranges.clear();
    });
    // A request line that never came whole reaches no logger call.
    if (connection.headerTimedOut && !connection.logged) Finish(&connection, nullptr, nullptr);
    t_connection = nullptr;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  const DevServerOptions& options_;
};

}  // namespace

const char* RequestEndName(RequestEnd end) {
  switch (end) {
    case RequestEnd::Answered: return "answered";
    case RequestEnd::Dropped: return "dropped";
    case RequestEnd::Hung: return "hung";
    case RequestEnd::Truncated: return "truncated";
    case RequestEnd::ClientLeft: return "client-left";
    case RequestEnd::Stopped: return "stopped";
    case RequestEnd::HeaderTimeout: return "header-timeout";
  }
  return "answered";
}

std::string RequestRecord::ToLogLine() const {
  static constexpr char HEX[] = "0123456789ABCDEF";
  auto field = [](const std::string& text) {
    if (text.empty()) return std::string("-");
    std::string out;
    for (const char ch : text) {
      const auto byte = static_cast<unsigned char>(ch);
      if (byte <= 0x20 || byte >= 0x7f) {
        out += '%';
        out += HEX[byte >> 4];
        out += HEX[byte & 15];
      } else {
        out += ch;
      }
    }
    return out;
  };
  char secondsText[32];
  std::snprintf(secondsText, sizeof(secondsText), "%.3f", seconds);
  return field(method) + "\t" + field(target) + "\t" + (status > 0 ? std::to_string(status) : "-") + "\t" +
         std::to_string(bytes) + "\t" + RequestEndName(end) + "\t" + secondsText;
}

DevServer::DevServer(DevServerOptions options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
}

DevServer::~DevServer() { Stop(); }

bool DevServer::Start(std::string* error) {
  State& s = *state_;
  auto fail = [error](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  if (s.running) return fail("already running");
  std::error_code ec;
  const fs::path root = fs::canonical(s.options.root, ec);
  if (ec || !fs::is_directory(root, ec)) return fail("root is not a folder: " + s.options.root);
  s.root = root;
  {
    std::lock_guard<std::mutex> lock(s.waitMutex);
    s.stopping = false;
  }

  auto owned = std::make_unique<Server>(s.options);
  Server& server = *owned;
  s.server = std::move(owned);
  server.new_task_queue = [] { return new httplib::ThreadPool(WORKER_THREADS); };
  server.set_keep_alive_max_count(MAX_REQUESTS_PER_CONNECTION);
  // Address reuse only: httplib's default also shares the port (SO_REUSEPORT), which would
  // let a second server split the requests with the first instead of failing to start.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  const auto handler = [&s](const httplib::Request& req, httplib::Response& res) { s.Handle(req, res); };
  server.Get(".*", handler);
  server.Post(".*", [&s](const httplib::Request& req, httplib::Response& res) {
    if (s.options.controlEndpoint &&
        req.path.compare(0, std::string(CONTROL_PREFIX).size(), CONTROL_PREFIX) == 0) {
      s.Control(req, res);
    } else {
      res.status = 405;
      res.set_content("method not allowed\n", "text/plain; charset=utf-8");
    }
  });
  if (s.options.logRequests || s.options.onRequest)
    server.set_logger([&server](const httplib::Request& req, const httplib::Response& res) {
      Connection* c = t_connection;
      if (c != nullptr) c->logged = true;
      server.Finish(c, &req, &res);
    });

  int port = 0;
  if (s.options.port == 0) {
    port = server.bind_to_any_port(s.options.host);
  } else if (server.bind_to_port(s.options.host, s.options.port)) {
    port = s.options.port;
  }
  if (port <= 0) {
    s.server.reset();
    return fail("cannot bind " + s.options.host + ":" + std::to_string(s.options.port));
  }
  s.port = port;
  s.thread = std::thread([&server] { server.listen_after_bind(); });
  // cpp-httplib 0.11 has no wait_until_ready(): poll is_running(), with a guard.
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server.is_running()) {
    Stop();
    return fail("server did not come up");
  }
  s.running = true;
  return true;
}

void DevServer::Stop() {
  State& s = *state_;
  {
    std::lock_guard<std::mutex> lock(s.waitMutex);
    s.stopping = true;
  }
  s.waitCondition.notify_all();
  if (s.server) s.server->stop();
  if (s.thread.joinable()) s.thread.join();
  s.server.reset();
  s.running = false;
}

bool DevServer::IsRunning() const { return state_->running; }

int DevServer::Port() const { return state_->port; }

std::string DevServer::BaseUrl() const {
  const std::string& host = state_->options.host;
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(state_->port);
}

std::string DevServer::Url(const std::string& path) const { return BaseUrl() + path; }

std::string DevServer::Root() const { return state_->root.string(); }

void DevServer::SetFault(const std::string& pathPrefix, const Fault& fault) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (fault.IsNone())
    state_->faults.erase(Trimmed(pathPrefix));
  else
    state_->faults[Trimmed(pathPrefix)] = fault;
}

void DevServer::ClearFault(const std::string& pathPrefix) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->faults.erase(Trimmed(pathPrefix));
}

void DevServer::ClearFaults() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->faults.clear();
}

Fault DevServer::FaultFor(const std::string& path) const { return state_->FaultFor(path); }

std::map<std::string, Fault> DevServer::Faults() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->faults;
}

int DevServer::RequestCount(const std::string& path) const { return state_->CountOf(path); }

int DevServer::TotalRequestCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->total;
}

}  // namespace devserver
