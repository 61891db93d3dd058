// The dev content server on cpp-httplib. Files are looked up segment by segment below the
// canonical root, then the found file's real path must still lie below it, so neither ".."
// nor a symlink can lead out. Faults are applied in the request handler; a dropped or held
// connection is shut down on its socket, which httplib does not hand to handlers, so the
// socket is found by the request's address pair. Large files go out through a content
// provider with a known length, which httplib sends as it is: never compressed, never
// held in memory whole.
#include "tools/devserver/dev_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace devserver {

namespace fs = std::filesystem;

namespace {

// Bytes that parse as no document: not UTF-8, not XML, not JSON, not an image.
constexpr char GARBAGE[] = "\xff\xfe\x00\x01<<garbage ]]> }{ \x80\x81\x82 not-a-document\x00\x1b\xc3\x28";

// Idle connections would hold a worker (and Stop) for httplib's keep-alive time-out.
constexpr size_t MAX_REQUESTS_PER_CONNECTION = 1;
constexpr size_t WORKER_THREADS = 16;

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

// Shuts the request's connection down (both ways), so the client gets no answer at all.
void ShutDownConnection(const httplib::Request& req) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    sockaddr_storage local{}, peer{};
    socklen_t localSize = sizeof(local), peerSize = sizeof(peer);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
    int localPort = 0, peerPort = 0;
    std::string localText, peerText;
    if (!Describe(local, localPort, localText) || !Describe(peer, peerPort, peerText)) continue;
    if (localPort == req.local_port && peerPort == req.remote_port && peerText == req.remote_addr) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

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
  std::map<std::string, int> counts;
  int total = 0;

  std::mutex waitMutex;
  std::condition_variable waitCondition;
  bool stopping = false;

  // Waits up to `seconds` (forever when negative); false when the server is stopping.
  bool Wait(double seconds) {
    std::unique_lock<std::mutex> lock(waitMutex);
    if (seconds < 0) {
      waitCondition.wait(lock, [this] { return stopping; });
      return false;
    }
    return !waitCondition.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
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
  bool ServeFile(const fs::path& file, BodyFault bodyFault, httplib::Response& res) const {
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
    res.status = 200;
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

  void Serve(const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++counts[req.path];
      ++total;
    }
    const Fault fault = FaultFor(req.path);
    if (fault.delaySeconds > 0 && !Wait(fault.delaySeconds)) {
      ShutDownConnection(req);
      return;
    }
    if (fault.hang) {
      Wait(-1);
      ShutDownConnection(req);
      return;
    }
    if (fault.drop) {
      ShutDownConnection(req);
      return;
    }

    if (fault.status != 0) {
      res.status = fault.status;
      res.set_content("fault: status " + std::to_string(fault.status) + "\n", "text/plain; charset=utf-8");
    } else {
      fs::path file;
      const int status = Resolve(req.path, file);
      std::string body;
      if (status == 200) {
        if (ServeFile(file, fault.body, res)) return;
      } else {
        res.status = status;
        res.set_content(status == 403 ? "forbidden\n" : status == 400 ? "bad request\n" : "not found\n",
                        "text/plain; charset=utf-8");
      }
    }
    if (fault.body == BodyFault::Empty) res.body.clear();
    if (fault.body == BodyFault::Garbage) res.body = GarbageBody(res.body.size());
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
        return answer(400, "usage: fault?prefix=/path&set=delay:S,status:N,empty|garbage,drop,hang");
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
      return answer(200, std::to_string(it == counts.end() ? 0 : it->second));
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

  s.server = std::make_unique<httplib::Server>();
  httplib::Server& server = *s.server;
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
  if (s.options.logRequests)
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      // A streamed answer has no body in memory; its length is the provider's.
      const size_t bytes = res.content_provider_ ? res.content_length_ : res.body.size();
      std::printf("%s %s -> %d (%zu bytes)\n", req.method.c_str(), req.path.c_str(), res.status, bytes);
      std::fflush(stdout);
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

int DevServer::RequestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto it = state_->counts.find(path);
  return it == state_->counts.end() ? 0 : it->second;
}

int DevServer::TotalRequestCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->total;
}

}  // namespace devserver
