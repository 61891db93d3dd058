// The dev content server, started in-process on a free port: files and their types, the
// refusal of every way out of the root, each fault mode through the API, the control
// endpoint and the program's flags.
#include "tools/devserver/dev_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/clock.h"
#include "platform/net/http_client.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using devserver::BodyFault;
using devserver::DevServer;
using devserver::DevServerOptions;
using devserver::Fault;
using engine::Clock;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResult;
using engine::testing::ReadFile;
using engine::testing::TempFolder;
using engine::testing::WriteFile;

// The body of settings.xml under the root; tests compare answers with it byte for byte.
constexpr const char* SETTINGS_XML = "<settings><properties><prop name=\"vy_x\" value=\"1\"/></properties></settings>";
// Planted in files beside the root, never in it, so finding this text in an answer proves that the
// server left its root.
constexpr const char* SECRET = "top-secret-outside-the-root";

// Real seconds a test waits for an answer before it counts as lost (never reached when the
// server works; it only keeps a broken run from hanging).
constexpr double GUARD_SECONDS = 20.0;

// Drives the request from this thread by polling the client until it is done. `timeout` is handed
// to the request itself, while the guard only ends this loop, so after a lost answer the returned
// request may still be unfinished.
std::shared_ptr<HttpRequest> Fetch(HttpClient& client, const std::string& url, double timeout = 10.0) {
  auto request = client.Get(url, {}, timeout);
  const double end = Clock::SteadyNow() + GUARD_SECONDS;
  while (!request->IsDone() && Clock::SteadyNow() < end) {
    client.Poll();
    usleep(2000);
  }
  return request;
}

// Sends `requestLine` as it stands (no client-side path clean-up) and returns the answer.
std::string RawRequest(int port, const std::string& target) {
  // An empty return means that no socket, connection or complete send was possible, or that the
  // server sent nothing; StatusOf turns it into 0.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return "";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    // "Connection: close" makes the server end the connection after its answer, which is what ends
    // the recv loop below.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the whole test program.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      ssize_t n;
      while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) answer.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

// A connected socket to the server on loopback (-1 when the connection fails).
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& text) {
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Waits (within the guard) until `done` holds; its last value.
bool WaitUntil(const std::function<bool()>& done) {
  const double end = Clock::SteadyNow() + GUARD_SECONDS;
  while (!done() && Clock::SteadyNow() < end) usleep(2000);
  return done();
}

// Returns 0 for text that doesn't start like an HTTP answer, which matches no expected status.
int StatusOf(const std::string& rawAnswer) {
  // "HTTP/1.1 403 Forbidden"
  if (rawAnswer.size() < 12 || rawAnswer.compare(0, 5, "HTTP/") != 0) return 0;
  // "HTTP/1.1 " is 9 characters, so the code starts at offset 9 and 12 is the shortest usable
  // length. atoi stops at the space after the digits: "HTTP/1.1 403 Forbidden" gives 403.
  return std::atoi(rawAnswer.c_str() + 9);
}

class DevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.File("root");
    fs::create_directories(root_ + "/cp/img");
    fs::create_directories(root_ + "/bundles");
    fs::create_directories(temp_.File("outside"));
    WriteFile(root_ + "/settings.xml", SETTINGS_XML);
    WriteFile(root_ + "/promo.json", "{\"ads\":[]}");
    WriteFile(root_ + "/cp/img/tile.png", std::string("\x89PNG\r\n\x1a\n", 8) + "pixels");
    WriteFile(root_ + "/bundles/level1.bundle", "bundle-bytes");
    WriteFile(root_ + "/bundles/level1.bundle.manifest", "CRC: 1\n");
    WriteFile(root_ + "/cp/NoExtension", "plain");
    WriteFile(temp_.File("secret.txt"), SECRET);
    WriteFile(temp_.File("outside/secret.txt"), SECRET);
    // A relative link target counts from the folder that holds the link, so "../secret.txt" is the
    // secret beside the root. The four links cover a file outside, a folder outside, a file inside
    // and a target that doesn't exist.
    fs::create_symlink("../secret.txt", root_ + "/link-out.txt");
    fs::create_directory_symlink("../outside", root_ + "/dir-out");
    fs::create_symlink("settings.xml", root_ + "/link-in.xml");
    fs::create_symlink("does-not-exist", root_ + "/broken-link");
    Restart(true);
  }

  void Restart(bool controlEndpoint, size_t compressUpToBytes = devserver::DEFAULT_COMPRESS_UP_TO_BYTES) {
    DevServerOptions options;
    options.root = root_;
    options.controlEndpoint = controlEndpoint;
    options.compressUpToBytes = compressUpToBytes;
    RestartWith(options);
  }

  void RestartWith(const DevServerOptions& options) {
    server_.reset();
    server_ = std::make_unique<DevServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
  }

  // Uses a new client for each call, so no connection is carried over from one request to the
  // next. The result is false when no answer came at all; an error status such as 404 still gives
  // a true result.
  [[nodiscard]] httplib::Result PlainGet(const std::string& path) {
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_read_timeout(GUARD_SECONDS);
    return client.Get(path.c_str());
  }

  // Members are destroyed in reverse order, so server_ goes before temp_ removes the files it
  // serves. Keep temp_ declared first.
  TempFolder temp_;
  std::string root_;
  std::unique_ptr<DevServer> server_;
};

TEST_F(DevServerTest, ServesFilesWithTheContentTypeOfTheirExtension) {
  struct Case {
    const char* path;
    const char* type;
    std::string body;
  };
  // Only the last extension counts: "level1.bundle.manifest" is text although "level1.bundle" is
  // binary. A name without an extension gets the binary type. The last row shows that empty and
  // "." segments are dropped from a path.
  const std::vector<Case> cases = {
      {"/settings.xml", "application/xml", SETTINGS_XML},
      {"/promo.json", "application/json", "{\"ads\":[]}"},
      {"/cp/img/tile.png", "image/png", std::string("\x89PNG\r\n\x1a\n", 8) + "pixels"},
      {"/bundles/level1.bundle", "application/octet-stream", "bundle-bytes"},
      {"/bundles/level1.bundle.manifest", "text/plain; charset=utf-8", "CRC: 1\n"},
      {"/cp/NoExtension", "application/octet-stream", "plain"},
      {"/link-in.xml", "application/xml", SETTINGS_XML},  // a symlink that stays inside is served
      {"/cp//img/./tile.png", "image/png", std::string("\x89PNG\r\n\x1a\n", 8) + "pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto res = PlainGet(c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
    EXPECT_EQ(res->body, c.body);
  }
}

TEST_F(DevServerTest, IgnoresTheQueryStringForTheLookupAndCountsByPath) {
  HttpClient client;
  // The last query holds an encoded "../", which must neither change the file looked up nor cause
  // a refusal.
  for (const char* query : {"", "?r=12345", "?rnd=..%2F..%2Fsecret.txt&v=2"}) {
    SCOPED_TRACE(query);
    auto request = Fetch(client, server_->Url(std::string("/settings.xml") + query));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->Text(), SETTINGS_XML);
  }
  // The three URLs differ only in their query, so they share one counter.
  EXPECT_EQ(server_->RequestCount("/settings.xml"), 3);
  EXPECT_EQ(server_->TotalRequestCount(), 3);
}

TEST_F(DevServerTest, AnswersNotFoundForMissingFilesAndFolders) {
  // Folders get no listing, with or without a closing slash. "/bundles/level1.bundle/x" treats a
  // file as a folder, and the broken link counts as missing (404), not as a way out (403).
  for (const char* path : {"/nope.xml", "/cp", "/cp/img/", "/", "/bundles/level1.bundle/x", "/broken-link"}) {
    SCOPED_TRACE(path);
    auto res = PlainGet(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
  }
}

TEST_F(DevServerTest, NeverServesAnythingOutsideTheRoot) {
  struct Case {
    const char* target;
    int status;
  };
  // In "/cp/../../secret.txt" the first ".." only leaves cp, and the second leaves the root and
  // earns the 403. The encoded rows expect the same answer, so the check has to work on the
  // decoded path. The targets go through RawRequest because a client might tidy them before
  // sending.
  const std::vector<Case> cases = {
      {"/../secret.txt", 403},
      {"/cp/../../secret.txt", 403},
      {"/cp/img/../../../secret.txt", 403},
      {"/%2e%2e/secret.txt", 403},
      {"/..%2fsecret.txt", 403},
      {"/cp%2f..%2f..%2fsecret.txt", 403},
      {"/link-out.txt", 403},           // a symlink to a file outside
      {"/dir-out/secret.txt", 403},     // a symlinked folder outside
      {"/settings.xml%00.png", 403},    // a NUL byte
      {"//secret.txt", 404},            // an absolute-looking path stays below the root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string answer = RawRequest(server_->Port(), c.target);
    EXPECT_EQ(StatusOf(answer), c.status) << answer;
    // Checked apart from the status, since a refusal that quoted the file would leak it too.
    EXPECT_EQ(answer.find(SECRET), std::string::npos);
  }
  // An absolute file path as the request target is refused by the parser or not found.
  const std::string absolute = RawRequest(server_->Port(), temp_.File("secret.txt"));
  EXPECT_EQ(absolute.find(SECRET), std::string::npos);
  // Either refusal is fine here, so only success is ruled out.
  EXPECT_NE(StatusOf(absolute), 200);
}

TEST_F(DevServerTest, EachFaultModeShowsToTheClientAsItShould) {
  struct Case {
    const char* fault;
    HttpResult result;
    long status;
    double timeout;
  };
  // A status of 0 means that no answer arrived. "empty" and "garbage" are successes to the client,
  // because only the body is wrong. The two cases that would outlast the test get a 0.3 s
  // time-out, and the last row shows that a delay and a status work together.
  const std::vector<Case> cases = {
      {"status:500", HttpResult::ProtocolError, 500, 10},
      {"status:404", HttpResult::ProtocolError, 404, 10},
      {"empty", HttpResult::Success, 200, 10},
      {"garbage", HttpResult::Success, 200, 10},
      {"drop", HttpResult::ConnectionError, 0, 10},
      {"hang", HttpResult::TimedOut, 0, 0.3},
      {"delay:60", HttpResult::TimedOut, 0, 0.3},
      {"delay:0.2,status:503", HttpResult::ProtocolError, 503, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Fault fault;
    ASSERT_TRUE(devserver::ParseFault(c.fault, fault));
    // The same prefix is used each time, so a case's fault replaces the one before it.
    server_->SetFault("/", fault);
    HttpClient client;
    auto request = Fetch(client, server_->Url("/settings.xml"), c.timeout);
    EXPECT_EQ(request->Result(), c.result) << request->Error();
    EXPECT_EQ(request->ResponseCode(), c.status);
    if (fault.body == BodyFault::Empty) {
      EXPECT_TRUE(request->Text().empty());
    }
    if (fault.body == BodyFault::Garbage) {
      EXPECT_FALSE(request->Text().empty());
      // Garbage must be a non-empty body that doesn't contain the start of the real file.
      EXPECT_EQ(request->Text().find("<settings"), std::string::npos);
    }
  }
}

TEST_F(DevServerTest, DelayHoldsTheAnswerAtLeastThatLong) {
  server_->SetFault("/settings.xml", Fault{.delaySeconds = 0.3});
  HttpClient client;
  // Taken before the request is made, so the measured time covers the whole delay. Only the lower
  // bound is checked, since a busy machine can make it longer.
  const double start = Clock::SteadyNow();
  auto request = Fetch(client, server_->Url("/settings.xml"));
  EXPECT_EQ(request->Result(), HttpResult::Success);
  EXPECT_EQ(request->Text(), SETTINGS_XML);
  EXPECT_GE(Clock::SteadyNow() - start, 0.3);
}

TEST_F(DevServerTest, TheLongestMatchingPrefixDecidesAndClearingRestores) {
  // The empty prefix matches every path and so acts as the fallback. All three prefixes match
  // "/cp/img/tile.png", and the longest, with status 500, wins.
  server_->SetFault("", Fault{.body = BodyFault::Garbage});
  server_->SetFault("/cp/", Fault{.status = 404});
  server_->SetFault("/cp/img/", Fault{.status = 500});
  EXPECT_EQ(server_->FaultFor("/settings.xml").body, BodyFault::Garbage);
  EXPECT_EQ(server_->FaultFor("/cp/NoExtension").status, 404);
  EXPECT_EQ(server_->FaultFor("/cp/img/tile.png").status, 500);

  // The same choices are now checked over HTTP, since FaultFor alone doesn't show that answers
  // follow it.
  auto png = PlainGet("/cp/img/tile.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->status, 500);
  auto plain = PlainGet("/cp/NoExtension");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 404);
  auto xml = PlainGet("/settings.xml");
  ASSERT_TRUE(xml);
  EXPECT_EQ(xml->status, 200);
  EXPECT_NE(xml->body, SETTINGS_XML);

  // Removing the longest prefix uncovers the next one, so the image now gets the 404 of "/cp/" and
  // not the file.
  server_->ClearFault("/cp/img/");
  EXPECT_EQ(PlainGet("/cp/img/tile.png")->status, 404);
  server_->SetFault("/cp/", Fault{});  // no fault clears
  // Setting a fault that does nothing removes the entry instead of storing an empty one, which
  // would otherwise hide the shorter prefix.
  EXPECT_EQ(server_->Faults().count("/cp/"), 0u);
  // The garbage fault on the empty prefix is still set until this call.
  server_->ClearFaults();
  auto clean = PlainGet("/settings.xml");
  ASSERT_TRUE(clean);
  EXPECT_EQ(clean->body, SETTINGS_XML);
}

// Text that compresses well, as a large settings document or feed would: `size` bytes.
std::string CompressibleText(size_t size) {
  // Appends numbered records until the text is long enough, then cuts it to exactly `size` bytes.
  // The cut may fall inside a record, so the result isn't valid JSON; it is only meant to be
  // compared as bytes.
  std::string text = "[";
  for (int i = 0; text.size() < size; ++i) text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i) + "\"},";
  text.resize(size);
  return text;
}

TEST_F(DevServerTest, ALargeFileReachesTheClientUncompressedAndWhole) {
  // The two sizes lie on either side of the default compression limit: 3 MiB is sent as it is, 8
  // KiB is compressed.
  const std::string large = CompressibleText(3 * 1024 * 1024);
  WriteFile(root_ + "/large.json", large);
  const std::string small = CompressibleText(8 * 1024);
  WriteFile(root_ + "/small.json", small);

  httplib::Client raw("127.0.0.1", server_->Port());
  raw.set_read_timeout(GUARD_SECONDS);
  raw.set_decompress(false);  // see the bytes as sent
  // Offering encodings makes a missing Content-Encoding the server's own choice and not the result
  // of a client that accepts none.
  const httplib::Headers acceptAll = {{"Accept-Encoding", "br, gzip, deflate"}};

  auto big = raw.Get("/large.json", acceptAll);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 200);
  EXPECT_FALSE(big->has_header("Content-Encoding")) << "compressing megabytes takes longer than clients wait";
  EXPECT_EQ(big->get_header_value("Content-Length"), std::to_string(large.size()));
  EXPECT_EQ(big->get_header_value("Content-Type"), "application/json");
  // Compared inside EXPECT_TRUE, so a mismatch doesn't print megabytes of text.
  EXPECT_TRUE(big->body == large) << "the file arrives whole";

  auto little = raw.Get("/small.json", acceptAll);
  ASSERT_TRUE(little);
  EXPECT_EQ(little->status, 200);
  EXPECT_TRUE(little->has_header("Content-Encoding")) << "small files are still compressed";
  EXPECT_LT(little->body.size(), small.size());

  // A HEAD answer must announce the length that GET would send, but carry no body.
  auto head = raw.Head("/large.json", acceptAll);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(large.size()));
  EXPECT_TRUE(head->body.empty());

  // The framework's own client (which accepts every encoding curl knows) gets the same bytes.
  HttpClient client;
  auto request = Fetch(client, server_->Url("/large.json"));
  EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
  EXPECT_TRUE(request->Text() == large);
}

TEST_F(DevServerTest, TheSizeLimitDecidesWhatIsStreamedAndBodyFaultsStillApply) {
  // The limit is inclusive: 4096 bytes are still compressed, 4097 are not.
  constexpr size_t LIMIT = 4096;
  Restart(true, LIMIT);
  const std::string atLimit = CompressibleText(LIMIT);
  const std::string aboveLimit = CompressibleText(LIMIT + 1);
  WriteFile(root_ + "/at.json", atLimit);
  WriteFile(root_ + "/above.json", aboveLimit);

  struct Case {
    const char* path;
    const char* fault;
    bool compressed;
    std::string body;  // as sent, uncompressed; "" with garbage: any bytes of the file's length
    size_t length;
  };
  // With "empty" the length drops to 0, while "garbage" keeps the file's length of 4097 bytes.
  // Both faults are tried on the file above the limit, because that one takes the streamed way.
  const std::vector<Case> cases = {
      {"/at.json", "none", true, atLimit, atLimit.size()},
      {"/above.json", "none", false, aboveLimit, aboveLimit.size()},
      {"/above.json", "empty", false, "", 0},
      {"/above.json", "garbage", false, "", aboveLimit.size()},
  };
  httplib::Client client("127.0.0.1", server_->Port());
  client.set_read_timeout(GUARD_SECONDS);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + c.fault);
    Fault fault;
    ASSERT_TRUE(devserver::ParseFault(c.fault, fault));
    server_->SetFault("/", fault);
    // Decompressed by the client: what the server meant to send.
    auto res = client.Get(c.path, {{"Accept-Encoding", "br, gzip"}});
    ASSERT_TRUE(res);
    // An empty body is never expected to be marked as compressed, whatever the file's size.
    EXPECT_EQ(res->has_header("Content-Encoding"), c.compressed && c.length > 0);
    EXPECT_EQ(res->body.size(), c.length);
    if (fault.body == BodyFault::Garbage) {
      // The real file has "id" in its first record, so its absence shows that the content was
      // replaced.
      EXPECT_EQ(res->body.find("\"id\""), std::string::npos) << "garbage, not the file";
    } else {
      EXPECT_TRUE(res->body == c.body);
    }
  }
}

TEST_F(DevServerTest, StopEndsHeldConnectionsAndTheClientSeesNoAnswer) {
  // The server accepts the request but never answers it, so only stopping the server can end the
  // wait.
  server_->SetFault("/", Fault{.hang = true});
  HttpClient client;
  auto request = client.Get(server_->Url("/settings.xml"), {}, 0);  // no time-out of its own
  const double end = Clock::SteadyNow() + GUARD_SECONDS;
  // Stop() must meet a connection that is already held, so wait until the server has counted the
  // request. Stopping earlier would only test a refused connection.
  while (server_->TotalRequestCount() == 0 && Clock::SteadyNow() < end) {
    client.Poll();
    usleep(2000);
  }
  ASSERT_EQ(server_->TotalRequestCount(), 1);
  server_->Stop();
  EXPECT_FALSE(server_->IsRunning());
  // Uses the same deadline as the first loop, so both waits together stay within the guard time.
  while (!request->IsDone() && Clock::SteadyNow() < end) {
    client.Poll();
    usleep(2000);
  }
  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
}

TEST_F(DevServerTest, ControlEndpointSetsListsAndClearsFaults) {
  // The fault is set over HTTP with the same text that ParseFault reads, and later seen both in
  // the list and in the answers.
  auto set = PlainGet("/_devserver/fault?prefix=/settings.xml&set=status:503");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, 200);
  EXPECT_EQ(PlainGet("/settings.xml")->status, 503);
  EXPECT_EQ(PlainGet("/promo.json")->status, 200);
  EXPECT_NE(PlainGet("/_devserver/faults")->body.find("/settings.xml status:503"), std::string::npos);
  // Only the one request for this path so far is counted; an answer replaced by a fault counts as
  // well.
  EXPECT_EQ(PlainGet("/_devserver/count?path=/settings.xml")->body, "1\n");

  // An unknown fault and a missing `set` are bad requests (400), while an unknown control name is
  // not found (404).
  EXPECT_EQ(PlainGet("/_devserver/fault?set=explode")->status, 400);
  EXPECT_EQ(PlainGet("/_devserver/fault?prefix=/x")->status, 400);
  EXPECT_EQ(PlainGet("/_devserver/unknown")->status, 404);

  EXPECT_EQ(PlainGet("/_devserver/fault?set=drop")->status, 200);  // no prefix: every path
  EXPECT_TRUE(server_->FaultFor("/anything").drop);
  // This still answers 200 although "drop" now covers every path, so control requests are exempt
  // from faults. Without that, a fault on everything could not be lifted over HTTP.
  EXPECT_EQ(PlainGet("/_devserver/clear?prefix=/settings.xml")->status, 200);
  // Only the "drop" entry remains; clearing without a prefix then removes that too.
  EXPECT_EQ(server_->Faults().size(), 1u);
  EXPECT_EQ(PlainGet("/_devserver/clear")->status, 200);
  EXPECT_TRUE(server_->Faults().empty());
  EXPECT_EQ(PlainGet("/settings.xml")->status, 200);
  // Control requests are not counted as content requests.
  EXPECT_EQ(server_->TotalRequestCount(), 3);
}

TEST_F(DevServerTest, ControlEndpointCanBeSwitchedOff) {
  // With the endpoint off, its paths are looked up like other paths and give 404, and the fault
  // list must stay empty.
  Restart(false);
  auto res = PlainGet("/_devserver/fault?set=status:500");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  EXPECT_TRUE(server_->Faults().empty());
}

TEST_F(DevServerTest, StartFailsForAMissingRootOrABusyPort) {
  DevServer missing(DevServerOptions{.root = temp_.File("no-such-folder")});
  std::string error;
  EXPECT_FALSE(missing.Start(&error));
  // The message has to name the root, so that the user knows which setting is wrong.
  EXPECT_NE(error.find("root"), std::string::npos);

  // Asks for the port that the fixture's server is listening on, so Start() must fail and leave
  // the second server not running.
  DevServer busy(DevServerOptions{.root = root_, .port = server_->Port()});
  EXPECT_FALSE(busy.Start(&error));
  EXPECT_FALSE(busy.IsRunning());
}

TEST(DevServerFaultText, ParsesValidFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    const char* canonical;
  };
  const std::vector<Case> cases = {
      {"none", true, "none"},
      {"delay:1.5", true, "delay:1.5"},
      {"status:500", true, "status:500"},
      {"empty", true, "empty"},
      {"garbage", true, "garbage"},
      {"drop", true, "drop"},
      {"hang", true, "hang"},
      {"delay:2,status:404,empty", true, "delay:2,status:404,empty"},
      {"status:99", false, ""},
      {"status:600", false, ""},
      {"status:5x0", false, ""},
      {"delay:-1", false, ""},
      {"delay:abc", false, ""},
      {"delay", false, ""},
      {"drop:1", false, ""},
      {"explode", false, ""},
      {"status:500,", false, ""},
      {"drip:100", true, "drip:100"},
      {"truncate:10", true, "truncate:10"},
      {"truncate:0", true, "truncate:0"},
      {"length:50", true, "length:50"},
      {"length:0", true, "length:0"},
      {"length:+5", true, "length:+5"},
      {"length: 5", true, "length:+5"},  // "+" as a query string decodes it
      {"length:-5", true, "length:-5"},
      {"delay:0.5,drip:10,truncate:4,length:-1", true, "delay:0.5,drip:10,truncate:4,length:-1"},
      {"drip:0", false, ""},
      {"drip:1.5", false, ""},
      {"drip", false, ""},
      {"truncate", false, ""},
      {"truncate:-1", false, ""},
      {"length:+0", false, ""},
      {"length:-0", false, ""},
      {"length:ten", false, ""},
      {"length:", false, ""},
      {"length:+", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Fault fault{.status = 418};
    EXPECT_EQ(devserver::ParseFault(c.text, fault), c.ok);
    if (c.ok) {
      EXPECT_EQ(fault.ToString(), c.canonical);
    } else {
      EXPECT_EQ(fault.status, 418);  // untouched
    }
  }

  std::string prefix;
  Fault fault;
  ASSERT_TRUE(devserver::ParsePrefixedFault("/cp/=status:404", prefix, fault));
  EXPECT_EQ(prefix, "/cp/");
  EXPECT_EQ(fault.status, 404);
  ASSERT_TRUE(devserver::ParsePrefixedFault("hang", prefix, fault));
  EXPECT_EQ(prefix, "/");
  EXPECT_TRUE(fault.hang);
  EXPECT_FALSE(devserver::ParsePrefixedFault("cp=status:404", prefix, fault));
  EXPECT_FALSE(devserver::ParsePrefixedFault("/cp/", prefix, fault));
  EXPECT_FALSE(devserver::ParsePrefixedFault("/cp/=", prefix, fault));
}

// The program: flags set the root, a free port and faults; SIGTERM ends it.
TEST_F(DevServerTest, TheProgramServesWithFaultsFromItsFlags) {
  server_->Stop();
  // The test program's main() sets this variable when the caller hasn't.
  const std::string binary = std::string(std::getenv("VEYRA_BIN_DIR")) + "/veyra-devserver";
  ASSERT_TRUE(fs::exists(binary)) << binary;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child sends its standard output into the pipe and becomes the server. _exit(127) is
  // reached only if execl fails, and it ends the child without running the test program's own exit
  // handlers.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(binary.c_str(), binary.c_str(), "--root", root_.c_str(), "--port", "0", "--fault",
            "/cp/=status:500", "--quiet", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* lines = ::fdopen(out[0], "r");
  char line[512] = {0};
  // Waits for the line that announces the server. The parent has closed its writing end, so if the
  // child dies without printing, this returns null instead of blocking.
  const bool gotLine = std::fgets(line, sizeof(line), lines) != nullptr;
  const std::string first = line;
  int port = 0;
  // Port 0 lets the system choose, so the real port is read from the digits after the last colon:
  // a line ending in ":8123" gives 8123.
  const size_t colon = first.rfind(':');
  if (colon != std::string::npos) port = std::atoi(first.c_str() + colon + 1);

  if (gotLine && port > 0) {
    httplib::Client client("127.0.0.1", port);
    auto ok = client.Get("/settings.xml?r=1");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, SETTINGS_XML);
    // The --fault flag covers only "/cp/", so this path fails while settings.xml above is served
    // normally.
    auto faulted = client.Get("/cp/img/tile.png");
    ASSERT_TRUE(faulted);
    EXPECT_EQ(faulted->status, 500);
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::fclose(lines);
  // Checked only now, when the child has been ended and waited for, so a missing line doesn't
  // leave it running.
  ASSERT_TRUE(gotLine);
  EXPECT_NE(first.find("serving "), std::string::npos) << first;
  EXPECT_GT(port, 0) << first;
  // WIFEXITED is false for a process killed by a signal, so this demands that the program catches
  // SIGTERM and exits with 0 by itself.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DevServerProgram, RefusesBadArgumentsWithExitCode2) {
  const std::string binary = std::string(std::getenv("VEYRA_BIN_DIR")) + "/veyra-devserver";
  // The first three leave out the root, the port or both; 70000 is above the highest port, 65535.
  // The last two have an unknown fault and an unknown flag.
  for (const char* args : {"", "--port 0", "--root /tmp", "--root /tmp --port 70000", "--root /tmp --port 0 --fault bad",
                           "--root /tmp --port 0 --what"}) {
    SCOPED_TRACE(args);
    const std::string command = binary + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    // The shell reports 127 for a program it can't find, so a missing binary doesn't pass as a
    // refusal.
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
}

// Every worker held by a hang or a long delay comes free once its client goes: the server
// still answers others afterwards.
TEST_F(DevServerTest, ClientsThatLeaveHeldOrDelayedRequestsFreeTheirWorkers) {
  struct Case {
    const char* fault;
    const char* path;
  };
  const std::vector<Case> cases = {{"hang", "/settings.xml"}, {"delay:600", "/cp/NoExtension"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Fault fault;
    ASSERT_TRUE(devserver::ParseFault(c.fault, fault));
    server_->SetFault(c.path, fault);
    std::vector<int> clients;
    for (int i = 0; i < 16; ++i) {
      const int fd = Connect(server_->Port());
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(SendAll(fd, std::string("GET ") + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
      clients.push_back(fd);
    }
    ASSERT_TRUE(WaitUntil([&] { return server_->RequestCount(c.path) == 16; }));
    for (int fd : clients) ::close(fd);
    auto res = PlainGet("/promo.json");
    ASSERT_TRUE(res) << "every worker is still held for clients that left";
    EXPECT_EQ(res->status, 200);
  }
}

// Connections that send their headers a line at a time, never finishing, are cut off after
// the header time-out; meanwhile and afterwards a normal client is answered.
TEST_F(DevServerTest, SlowHeaderSendersAreCutOffAndCannotStarveTheServer) {
  DevServerOptions options{.root = root_};
  options.headerTimeoutSeconds = 0.5;
  RestartWith(options);
  std::vector<int> slow;
  for (int i = 0; i < 32; ++i) {
    const int fd = Connect(server_->Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /settings.xml HTTP/1.1\r\n"));
    slow.push_back(fd);
  }
  std::atomic<bool> stopDrip{false};
  std::thread drip([&] {
    const double end = Clock::SteadyNow() + GUARD_SECONDS;
    while (!stopDrip && Clock::SteadyNow() < end) {
      for (int fd : slow) (void)SendAll(fd, "X-Slow: 1\r\n");
      usleep(100 * 1000);
    }
  });
  usleep(200 * 1000);  // the slow ones hold the workers first
  HttpClient client;
  auto request = Fetch(client, server_->Url("/settings.xml"), 10.0);
  EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
  EXPECT_EQ(request->Text(), SETTINGS_XML);
  // Each slow connection has been closed by the server: reading it ends (after at most an
  // error answer) instead of waiting.
  for (int fd : slow) {
    timeval guard{static_cast<time_t>(GUARD_SECONDS), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof(guard));
    char buffer[512];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) {
    }
    EXPECT_TRUE(n == 0 || errno == ECONNRESET) << "still open";
  }
  stopDrip = true;
  drip.join();
  for (int fd : slow) ::close(fd);
}

// The request log says what happened to answers that were never sent.
TEST_F(DevServerTest, TheLogSaysWhenARequestHungDroppedOrTimedOut) {
  std::mutex linesMutex;
  std::vector<std::string> lines;
  DevServerOptions options{.root = root_, .logRequests = true};
  options.headerTimeoutSeconds = 0.5;
  options.logLine = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(linesMutex);
    lines.push_back(line);
  };
  RestartWith(options);
  auto lineCount = [&] {
    std::lock_guard<std::mutex> lock(linesMutex);
    return lines.size();
  };
  auto lastLine = [&] {
    std::lock_guard<std::mutex> lock(linesMutex);
    return lines.empty() ? std::string() : lines.back();
  };

  ASSERT_TRUE(PlainGet("/promo.json"));
  ASSERT_TRUE(WaitUntil([&] { return lineCount() == 1; }));
  EXPECT_EQ(lastLine(), "GET /promo.json -> 200 (10 bytes)");

  server_->SetFault("/cp/", Fault{.drop = true});
  ASSERT_FALSE(PlainGet("/cp/NoExtension"));
  ASSERT_TRUE(WaitUntil([&] { return lineCount() == 2; }));
  EXPECT_EQ(lastLine(), "GET /cp/NoExtension -> dropped");

  struct Case {
    Fault fault;
    const char* expected;
  };
  const std::vector<Case> cases = {{Fault{.hang = true}, "GET /settings.xml -> hung, client left after "},
                                   {Fault{.delaySeconds = 600}, "GET /settings.xml -> delayed 600 s, client left after "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    server_->SetFault("/settings.xml", c.fault);
    const size_t before = lineCount();
    const int fd = Connect(server_->Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /settings.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const int count = server_->RequestCount("/settings.xml");
    ASSERT_TRUE(WaitUntil([&] { return server_->TotalRequestCount() > 1 && lineCount() == before &&
                                       server_->RequestCount("/settings.xml") >= count; }));
    usleep(100 * 1000);
    ::close(fd);
    ASSERT_TRUE(WaitUntil([&] { return lineCount() == before + 1; }));
    EXPECT_EQ(lastLine().rfind(c.expected, 0), 0u) << lastLine();
    EXPECT_EQ(lastLine().find("(0 bytes)"), std::string::npos);
  }

  const int slow = Connect(server_->Port());
  ASSERT_GE(slow, 0);
  ASSERT_TRUE(SendAll(slow, "GET /promo.json HTTP/1.1\r\n"));
  const size_t before = lineCount();
  ASSERT_TRUE(WaitUntil([&] { return lineCount() == before + 1; }));
  EXPECT_NE(lastLine().find("headers not complete after 0.5 s"), std::string::npos) << lastLine();
  ::close(slow);
  server_.reset();  // its logger writes to `lines`, which goes first
}

// Counts are kept for a bounded number of paths: the least recently asked for is forgotten.
TEST_F(DevServerTest, RequestCountsKeepOnlyTheMostRecentPaths) {
  DevServerOptions options{.root = root_};
  options.maxCountedPaths = 8;
  RestartWith(options);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(PlainGet("/p" + std::to_string(i)));
  ASSERT_TRUE(PlainGet("/p12"));  // asked for again: now the most recent
  ASSERT_TRUE(PlainGet("/p20"));  // forgets /p13, the least recent
  for (int i = 0; i <= 20; ++i) {
    SCOPED_TRACE(i);
    const int expected = i < 12 || i == 13 ? 0 : i == 12 ? 2 : 1;
    EXPECT_EQ(server_->RequestCount("/p" + std::to_string(i)), expected);
  }
  EXPECT_EQ(server_->TotalRequestCount(), 22);
}

// One byte range answers 206 with that range; several answer 200 with the whole file.
TEST_F(DevServerTest, ByteRangesAnswerOnePartOrTheWholeFile) {
  constexpr size_t LIMIT = 4096;
  Restart(true, LIMIT);
  const std::string small = CompressibleText(100);
  const std::string large = CompressibleText(LIMIT * 4);
  WriteFile(root_ + "/small.json", small);
  WriteFile(root_ + "/large.json", large);
  struct Case {
    const char* path;
    const char* range;
    int status;
    const char* contentRange;  // "" = none
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/small.json", "bytes=2-9", 206, "bytes 2-9/100", small.substr(2, 8)},
      {"/large.json", "bytes=2-9", 206, "bytes 2-9/16384", large.substr(2, 8)},
      {"/small.json", "bytes=0-2,5-7", 200, "", small},
      {"/large.json", "bytes=0-2,5-7", 200, "", large},
      {"/large.json", "bytes=0-0,-1,100-", 200, "", large},
  };
  httplib::Client client("127.0.0.1", server_->Port());
  client.set_read_timeout(GUARD_SECONDS);
  client.set_decompress(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.range);
    auto res = client.Get(c.path, {{"Range", c.range}, {"Accept-Encoding", "identity"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    EXPECT_TRUE(res->body == c.body) << res->body.substr(0, 200);
  }
}

// stderr of the program started with `args` for a moment (then ended by SIGTERM).
std::string ProgramStderr(const std::string& args, const std::string& errFile) {
  const std::string binary = std::string(std::getenv("VEYRA_BIN_DIR")) + "/veyra-devserver";
  const std::string command = "timeout 1 " + binary + " " + args + " >/dev/null 2>" + errFile;
  (void)std::system(command.c_str());
  return ReadFile(errFile);
}

TEST_F(DevServerTest, TheProgramWarnsWhenTheControlEndpointIsOpenToOtherHosts) {
  server_->Stop();
  const std::string err = temp_.File("stderr.txt");
  const std::string root = "--root " + root_ + " --port 0 --quiet";
  const std::string open = ProgramStderr(root + " --host 0.0.0.0", err);
  EXPECT_NE(open.find("warning"), std::string::npos) << open;
  EXPECT_NE(open.find("--no-control"), std::string::npos) << open;
  EXPECT_EQ(ProgramStderr(root + " --host 0.0.0.0 --no-control", err), "");
  EXPECT_EQ(ProgramStderr(root + " --host 127.0.0.1", err), "");
}

// The part of a raw answer after its headers ("" when there are none).
std::string BodyOf(const std::string& rawAnswer) {
  const size_t end = rawAnswer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : rawAnswer.substr(end + 4);
}

// The value of one header of a raw answer ("" when missing).
std::string HeaderOf(const std::string& rawAnswer, const std::string& name) {
  const std::string head = rawAnswer.substr(0, rawAnswer.find("\r\n\r\n"));
  const size_t at = head.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  const size_t start = at + name.size() + 4;
  return head.substr(start, head.find("\r\n", start) - start);
}

// Requests through the in-process server, their records kept for the test to read.
class DevServerRecordTest : public DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    DevServerOptions options{.root = root_, .logRequests = true};
    options.compressUpToBytes = 4096;
    options.logLine = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    };
    options.onRequest = [this](const devserver::RequestRecord& record) {
      std::lock_guard<std::mutex> lock(mutex_);
      records_.push_back(record);
    };
    RestartWith(options);
  }

  // The server's threads call into this fixture's members, which go before the base's
  // server_ would: stop it (joining its threads) first.
  void TearDown() override { server_.reset(); }

  size_t RecordCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
  }
  // Waits for the record of the request after the first `before` and returns it.
  devserver::RequestRecord RecordAfter(size_t before) {
    EXPECT_TRUE(WaitUntil([&] { return RecordCount() > before; }));
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size() > before ? records_[before] : devserver::RequestRecord{};
  }
  // The first record after `before` that `wanted` picks (waiting for it): a record of an
  // earlier request may still arrive after `before` was taken, and is passed over.
  devserver::RequestRecord RecordMatchingAfter(size_t before, const std::function<bool(const devserver::RequestRecord&)>& wanted) {
    devserver::RequestRecord found;
    EXPECT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> lock(mutex_);
      for (size_t i = before; i < records_.size(); ++i)
        if (wanted(records_[i])) {
          found = records_[i];
          return true;
        }
      return false;
    }));
    return found;
  }
  std::string LineAfter(size_t before) {
    EXPECT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> lock(mutex_);
      return lines_.size() > before;
    }));
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size() > before ? lines_[before] : std::string();
  }

  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<devserver::RequestRecord> records_;
};

// The three body faults as bytes on the wire: what is announced and what arrives, for a file
// sent from memory and one streamed from disk.
TEST_F(DevServerRecordTest, TruncateAndLengthSendTheBytesTheySay) {
  const std::string large = CompressibleText(10000);  // above the 4096-byte limit: streamed
  WriteFile(root_ + "/large.json", large);
  const std::string settings = SETTINGS_XML;
  struct Case {
    const char* path;
    const char* fault;
    std::string length;  // Content-Length announced
    std::string body;    // bytes that arrive before the connection closes
    devserver::RequestEnd end;
  };
  const std::vector<Case> cases = {
      {"/settings.xml", "truncate:10", std::to_string(settings.size()), settings.substr(0, 10), devserver::RequestEnd::Truncated},
      {"/settings.xml", "truncate:0", std::to_string(settings.size()), "", devserver::RequestEnd::Truncated},
      {"/settings.xml", "truncate:100000", std::to_string(settings.size()), settings, devserver::RequestEnd::Answered},
      {"/large.json", "truncate:5000", "10000", large.substr(0, 5000), devserver::RequestEnd::Truncated},
      {"/settings.xml", "length:+10", std::to_string(settings.size() + 10), settings, devserver::RequestEnd::Answered},
      {"/settings.xml", "length:-10", std::to_string(settings.size() - 10), settings, devserver::RequestEnd::Answered},
      {"/settings.xml", "length:5000", "5000", settings, devserver::RequestEnd::Answered},
      {"/large.json", "length:-1", "9999", large, devserver::RequestEnd::Answered},
      {"/settings.xml", "status:503,truncate:3", "18", "fau", devserver::RequestEnd::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + c.fault);
    Fault fault;
    ASSERT_TRUE(devserver::ParseFault(c.fault, fault));
    server_->SetFault("/", fault);
    const size_t before = RecordCount();
    const std::string answer = RawRequest(server_->Port(), std::string(c.path) + "?q=1");
    EXPECT_EQ(HeaderOf(answer, "Content-Length"), c.length);
    EXPECT_TRUE(BodyOf(answer) == c.body) << BodyOf(answer).substr(0, 100);
    const devserver::RequestRecord record = RecordAfter(before);
    EXPECT_EQ(record.end, c.end);
    EXPECT_EQ(record.bytes, c.body.size());
    EXPECT_EQ(record.status, fault.status != 0 ? fault.status : 200);
    EXPECT_EQ(record.target, std::string(c.path) + "?q=1");
  }
}

// What the framework's HTTP client makes of each: a failure with a reason and no body for a
// body cut short of its announced length, a time-out for a drip slower than its patience,
// and never a wait past its time-out.
TEST_F(DevServerRecordTest, TheHttpClientReportsCutAndSlowBodiesAsFailures) {
  WriteFile(root_ + "/large.json", CompressibleText(10000));
  struct Case {
    const char* path;
    const char* fault;
    double timeout;
    HttpResult result;
  };
  const std::vector<Case> cases = {
      {"/settings.xml", "truncate:10", 10, HttpResult::ConnectionError},
      {"/settings.xml", "truncate:0", 10, HttpResult::ConnectionError},
      {"/large.json", "truncate:5000", 10, HttpResult::ConnectionError},
      {"/settings.xml", "length:+10", 10, HttpResult::ConnectionError},
      {"/settings.xml", "length:100000", 10, HttpResult::ConnectionError},
      {"/large.json", "length:+1", 10, HttpResult::ConnectionError},
      {"/settings.xml", "drip:20", 0.3, HttpResult::TimedOut},
      {"/settings.xml", "drip:100000", 10, HttpResult::Success},
      // Shorter than the body: by HTTP the body ends where announced, and the bytes past it
      // are never read, so this reaches callers as a short body that their parser must refuse.
      {"/settings.xml", "length:-10", 10, HttpResult::Success},
  };
  const std::string settings = SETTINGS_XML;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " with " + c.fault);
    Fault fault;
    ASSERT_TRUE(devserver::ParseFault(c.fault, fault));
    server_->SetFault("/", fault);
    HttpClient client;
    const double start = Clock::SteadyNow();
    auto request = Fetch(client, server_->Url(c.path), c.timeout);
    ASSERT_TRUE(request->IsDone()) << "still waiting";
    EXPECT_LT(Clock::SteadyNow() - start, c.timeout + 5.0);
    EXPECT_EQ(request->Result(), c.result) << request->Error();
    if (c.result != HttpResult::Success) {
      // The reason names what happened: "transfer closed with 65 bytes remaining to read",
      // "Operation timed out after 300 milliseconds with 5 out of 75 bytes received".
      EXPECT_NE(request->Error().find(c.result == HttpResult::TimedOut ? "timed out" : "closed"), std::string::npos)
          << request->Error();
      // The part that came is no answer: a caller reading the body anyway finds none.
      EXPECT_TRUE(request->Text().empty()) << request->Text().size() << " bytes of a cut-off answer were handed on";
    } else {
      EXPECT_EQ(request->Text(), fault.contentLengthDelta < 0 ? settings.substr(0, settings.size() - 10) : settings);
    }
  }
}

// A drip sends the headers at once and the body over about the time its rate implies: a
// client reading slowly sees part of it early and the rest later.
TEST_F(DevServerRecordTest, DripSendsTheBodyAtItsRate) {
  const std::string body(400, 'd');
  WriteFile(root_ + "/drip.txt", body);
  const std::string large = CompressibleText(6000);
  WriteFile(root_ + "/large.json", large);
  server_->SetFault("/drip.txt", Fault{.dripBytesPerSecond = 1000});  // 0.4 s for the body
  const size_t before = RecordCount();
  const int fd = Connect(server_->Port());
  ASSERT_GE(fd, 0);
  const double start = Clock::SteadyNow();
  ASSERT_TRUE(SendAll(fd, "GET /drip.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  usleep(150 * 1000);
  std::string early;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) early.append(buffer, static_cast<size_t>(n));
  timeval guard{static_cast<time_t>(GUARD_SECONDS), 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof(guard));
  std::string all = early;
  while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) all.append(buffer, static_cast<size_t>(n));
  const double took = Clock::SteadyNow() - start;
  ::close(fd);
  EXPECT_EQ(HeaderOf(early, "Content-Length"), "400") << "the headers come at once";
  EXPECT_LT(BodyOf(early).size(), body.size()) << "the whole body came within 0.15 s";
  EXPECT_EQ(BodyOf(all), body);
  EXPECT_GE(took, 0.3);
  EXPECT_LT(took, GUARD_SECONDS);
  const devserver::RequestRecord record = RecordAfter(before);
  EXPECT_EQ(record.end, devserver::RequestEnd::Answered);
  EXPECT_EQ(record.bytes, body.size());
  EXPECT_GE(record.seconds, 0.3);
  EXPECT_NE(LineAfter(before).find("dripped at 1000 bytes/s"), std::string::npos) << LineAfter(before);

  // A streamed file drips whole too, and another path is not slowed.
  server_->SetFault("/large.json", Fault{.dripBytesPerSecond = 10000});
  HttpClient client;
  auto dripped = Fetch(client, server_->Url("/large.json"));
  EXPECT_EQ(dripped->Result(), HttpResult::Success) << dripped->Error();
  EXPECT_TRUE(dripped->Text() == large);
  ASSERT_TRUE(WaitUntil([&] { return RecordCount() == before + 2; }));
  EXPECT_GE(RecordAfter(before + 1).seconds, 0.4) << "6000 bytes at 10000 a second";
  auto plain = Fetch(client, server_->Url("/settings.xml"));
  EXPECT_EQ(plain->Text(), SETTINGS_XML);
  EXPECT_LT(RecordAfter(before + 2).seconds, 0.3) << "an unfaulted path answers at once";
}

// A client that leaves a drip ends it, and Stop() ends one in progress.
TEST_F(DevServerRecordTest, ADripEndsWhenItsClientLeavesOrTheServerStops) {
  server_->SetFault("/", Fault{.dripBytesPerSecond = 10});
  size_t before = RecordCount();
  int fd = Connect(server_->Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, "GET /settings.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  usleep(300 * 1000);
  ::close(fd);
  devserver::RequestRecord record = RecordAfter(before);
  EXPECT_EQ(record.end, devserver::RequestEnd::ClientLeft);
  EXPECT_LT(record.bytes, std::string(SETTINGS_XML).size());

  before = RecordCount();
  fd = Connect(server_->Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, "GET /settings.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  usleep(300 * 1000);
  const double start = Clock::SteadyNow();
  server_->Stop();
  EXPECT_LT(Clock::SteadyNow() - start, 5.0);
  ::close(fd);
  record = RecordAfter(before);
  EXPECT_EQ(record.end, devserver::RequestEnd::Stopped);
}

// How each request ended, with its query, in the records and the lines.
TEST_F(DevServerRecordTest, RecordsSayHowEachRequestEndedWithItsQuery) {
  size_t before = RecordCount();
  auto ok = PlainGet("/promo.json?r=12&x=%2F");
  ASSERT_TRUE(ok);
  devserver::RequestRecord record = RecordAfter(before);
  EXPECT_EQ(record.method, "GET");
  EXPECT_EQ(record.target, "/promo.json?r=12&x=%2F");
  EXPECT_EQ(record.status, 200);
  EXPECT_EQ(record.bytes, 10u);
  EXPECT_EQ(record.end, devserver::RequestEnd::Answered);
  EXPECT_EQ(LineAfter(before), "GET /promo.json?r=12&x=%2F -> 200 (10 bytes)");

  server_->SetFault("/cp/", Fault{.drop = true});
  before = RecordCount();
  EXPECT_FALSE(PlainGet("/cp/NoExtension?a=1"));
  record = RecordAfter(before);
  EXPECT_EQ(record.end, devserver::RequestEnd::Dropped);
  EXPECT_EQ(record.status, 0);
  EXPECT_EQ(record.target, "/cp/NoExtension?a=1");
  EXPECT_EQ(LineAfter(before), "GET /cp/NoExtension?a=1 -> dropped");

  server_->SetFault("/settings.xml", Fault{.hang = true});
  before = RecordCount();
  const int fd = Connect(server_->Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, "GET /settings.xml?h=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return server_->RequestCount("/settings.xml") == 1; }));
  usleep(100 * 1000);
  ::close(fd);
  record = RecordMatchingAfter(before, [](const devserver::RequestRecord& r) { return r.target == "/settings.xml?h=1"; });
  EXPECT_EQ(record.end, devserver::RequestEnd::Hung);
  EXPECT_EQ(record.target, "/settings.xml?h=1");
  EXPECT_GE(record.seconds, 0.05);
  EXPECT_EQ(LineAfter(before).rfind("GET /settings.xml?h=1 -> hung, client left after ", 0), 0u) << LineAfter(before);

  server_->SetFault("/settings.xml", Fault{.truncateAfterBytes = 4});
  before = RecordCount();
  (void)PlainGet("/settings.xml");
  const std::string size = std::to_string(std::string(SETTINGS_XML).size());
  EXPECT_EQ(LineAfter(before), "GET /settings.xml -> 200 (4 of " + size + " bytes), connection closed after 4 bytes");
  server_->SetFault("/settings.xml", Fault{.contentLengthDelta = 3});
  before = RecordCount();
  (void)PlainGet("/settings.xml");
  EXPECT_EQ(LineAfter(before), "GET /settings.xml -> 200 (" + size + " bytes, Content-Length " +
                                   std::to_string(std::string(SETTINGS_XML).size() + 3) + " announced)");

  // A HEAD answer sends no body.
  server_->ClearFaults();
  before = RecordCount();
  httplib::Client headClient("127.0.0.1", server_->Port());
  ASSERT_TRUE(headClient.Head("/settings.xml"));
  record = RecordMatchingAfter(before, [](const devserver::RequestRecord& r) { return r.method == "HEAD"; });
  EXPECT_EQ(record.method, "HEAD");
  EXPECT_EQ(record.bytes, 0u);

  // Control requests have records too.
  before = RecordCount();
  ASSERT_TRUE(PlainGet("/_devserver/count"));
  record = RecordAfter(before);
  EXPECT_EQ(record.target, "/_devserver/count");
  EXPECT_EQ(record.status, 200);
}

TEST(DevServerRequestRecord, TheLogLineIsTabSeparatedWithNoTabOrLineEndInsideAField) {
  struct Case {
    devserver::RequestRecord record;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{"GET", "/settings.xml?r=1", 200, 97, devserver::RequestEnd::Answered, 0.0021},
       "GET\t/settings.xml?r=1\t200\t97\tanswered\t0.002"},
      {{"GET", "/a b\t\n\xc3\xa9?x=%2F", 0, 0, devserver::RequestEnd::Dropped, 0},
       "GET\t/a%20b%09%0A%C3%A9?x=%2F\t-\t0\tdropped\t0.000"},
      {{"HEAD", "/x", 404, 0, devserver::RequestEnd::Hung, 12.5}, "HEAD\t/x\t404\t0\thung\t12.500"},
      {{}, "-\t-\t-\t0\theader-timeout\t0.000"},
  };
  devserver::RequestRecord timedOut;
  timedOut.end = devserver::RequestEnd::HeaderTimeout;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    const devserver::RequestRecord& record = i + 1 == cases.size() ? timedOut : cases[i].record;
    EXPECT_EQ(record.ToLogLine(), cases[i].line);
  }
  for (auto end : {devserver::RequestEnd::Truncated, devserver::RequestEnd::ClientLeft, devserver::RequestEnd::Stopped})
    EXPECT_EQ(std::string(devserver::RequestEndName(end)).find_first_of(" \t"), std::string::npos);
}

// The new faults through the control endpoint: per prefix, other paths untouched, cleared.
TEST_F(DevServerTest, ControlEndpointSetsTheBodyFaultsPerPrefix) {
  EXPECT_EQ(PlainGet("/_devserver/fault?prefix=/cp/&set=truncate:3")->status, 200);
  EXPECT_EQ(PlainGet("/_devserver/fault?prefix=/settings.xml&set=length:+10")->status, 200);  // "+" arrives as " "
  EXPECT_EQ(PlainGet("/_devserver/fault?prefix=/promo.json&set=drip:100000")->status, 200);
  EXPECT_EQ(PlainGet("/_devserver/fault?prefix=/x&set=drip:0")->status, 400);
  EXPECT_EQ(PlainGet("/_devserver/fault?prefix=/x&set=length:%2B0")->status, 400);
  const std::string listed = PlainGet("/_devserver/faults")->body;
  EXPECT_NE(listed.find("/cp/ truncate:3\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("/settings.xml length:+10\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find("/promo.json drip:100000\n"), std::string::npos) << listed;

  EXPECT_EQ(BodyOf(RawRequest(server_->Port(), "/cp/NoExtension")), "pla");
  EXPECT_EQ(HeaderOf(RawRequest(server_->Port(), "/settings.xml"), "Content-Length"),
            std::to_string(std::string(SETTINGS_XML).size() + 10));
  EXPECT_EQ(BodyOf(RawRequest(server_->Port(), "/promo.json")), "{\"ads\":[]}");
  const std::string other = RawRequest(server_->Port(), "/bundles/level1.bundle");
  EXPECT_EQ(HeaderOf(other, "Content-Length"), "12");
  EXPECT_EQ(BodyOf(other), "bundle-bytes");

  EXPECT_EQ(PlainGet("/_devserver/clear?prefix=/cp/")->status, 200);
  EXPECT_EQ(BodyOf(RawRequest(server_->Port(), "/cp/NoExtension")), "plain");
  EXPECT_EQ(PlainGet("/_devserver/clear")->status, 200);
  EXPECT_TRUE(server_->Faults().empty());
  const std::string cleared = RawRequest(server_->Port(), "/settings.xml");
  EXPECT_EQ(HeaderOf(cleared, "Content-Length"), std::to_string(std::string(SETTINGS_XML).size()));
  EXPECT_EQ(BodyOf(cleared), SETTINGS_XML);
}

// The program started through the shell (so a test can set limits first): its pid, its
// stdout and the port of its first line (0 when none came).
struct Program {
  pid_t pid = -1;
  FILE* out = nullptr;
  int port = 0;
  std::string first;

  // Ends the program (SIGTERM) and returns its exit status and the rest of its stdout.
  int Stop(std::string& rest) {
    if (pid > 0) ::kill(pid, SIGTERM);
    char line[4096];
    while (out != nullptr && std::fgets(line, sizeof(line), out) != nullptr) rest += line;
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    if (out != nullptr) std::fclose(out);
    pid = -1;
    out = nullptr;
    return status;
  }
};

Program StartProgram(const std::string& shellPrefix, const std::string& args, const std::string& errFile) {
  const std::string binary = std::string(std::getenv("VEYRA_BIN_DIR")) + "/veyra-devserver";
  const std::string command = shellPrefix + "exec " + binary + " " + args + " 2>" + errFile;
  Program program;
  int out[2];
  if (::pipe(out) != 0) return program;
  program.pid = ::fork();
  if (program.pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  program.out = ::fdopen(out[0], "r");
  char line[512] = {0};
  if (std::fgets(line, sizeof(line), program.out) != nullptr) {
    program.first = line;
    const size_t colon = program.first.rfind(':');
    if (colon != std::string::npos) program.port = std::atoi(program.first.c_str() + colon + 1);
  }
  return program;
}

std::vector<std::vector<std::string>> TabFields(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::stringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '\t')) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

TEST_F(DevServerTest, TheProgramWritesTheRequestLogFileWithQueriesAndEnds) {
  server_->Stop();
  const std::string logFile = temp_.File("requests.tsv");
  WriteFile(logFile, "an older run's lines\n");
  Program program = StartProgram("", "--root " + root_ + " --port 0 --fault /cp/=drop --fault /bundles/=truncate:3 " +
                                         "--request-log " + logFile,
                                 temp_.File("stderr.txt"));
  ASSERT_GT(program.port, 0) << program.first;
  {
    httplib::Client client("127.0.0.1", program.port);
    client.set_read_timeout(GUARD_SECONDS);
    // Each line is in the file as soon as its request ends (the server writes it just after
    // the answer, so the test waits for it before the next request).
    auto lines = [&] { return TabFields(ReadFile(logFile)).size(); };
    auto ok = client.Get("/settings.xml?r=8123");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_TRUE(WaitUntil([&] { return lines() == 1; })) << ReadFile(logFile);
    EXPECT_FALSE(client.Get("/cp/NoExtension?x=1"));
    EXPECT_TRUE(WaitUntil([&] { return lines() == 2; })) << ReadFile(logFile);
    (void)client.Get("/bundles/level1.bundle");
    EXPECT_TRUE(WaitUntil([&] { return lines() == 3; })) << ReadFile(logFile);
  }
  std::string rest;
  const int status = program.Stop(rest);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string size = std::to_string(std::string(SETTINGS_XML).size());
  EXPECT_NE(rest.find("GET /settings.xml?r=8123 -> 200 (" + size + " bytes)\n"), std::string::npos) << rest;
  EXPECT_NE(rest.find("GET /cp/NoExtension?x=1 -> dropped\n"), std::string::npos) << rest;

  const auto rows = TabFields(ReadFile(logFile));
  ASSERT_EQ(rows.size(), 3u) << ReadFile(logFile);
  const std::vector<std::vector<std::string>> expected = {
      {"GET", "/settings.xml?r=8123", "200", size, "answered"},
      {"GET", "/cp/NoExtension?x=1", "-", "0", "dropped"},
      {"GET", "/bundles/level1.bundle", "200", "3", "truncated"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(rows[i].size(), 6u);
    EXPECT_EQ(std::vector<std::string>(rows[i].begin(), rows[i].begin() + 5), expected[i]);
    char* end = nullptr;
    const double seconds = std::strtod(rows[i][5].c_str(), &end);
    EXPECT_EQ(*end, '\0');
    EXPECT_GE(seconds, 0.0);
  }
}

TEST_F(DevServerTest, TheProgramRefusesARequestLogThatIsNoRegularFile) {
  server_->Stop();
  const std::string fifo = temp_.File("log.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {temp_.File("outside"), "a folder"},
      {fifo, "a pipe (FIFO)"},
      {"/dev/null", "a device"},
      {temp_.File("no-such-folder/log.tsv"), "No such file or directory"},
  };
  const std::string binary = std::string(std::getenv("VEYRA_BIN_DIR")) + "/veyra-devserver";
  const std::string err = temp_.File("stderr.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string command =
        "timeout 10 " + binary + " --root " + root_ + " --port 0 --request-log " + c.path + " >/dev/null 2>" + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "124: blocked on the path";
    const std::string text = ReadFile(err);
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    EXPECT_NE(text.find(c.path), std::string::npos) << text;
  }
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(std::system((binary + " --root " + root_ + " --port 0 --request-log >/dev/null 2>&1").c_str()) >> 8, 2);
}

// Past the file size limit the log's writes fail: the program says so and goes on serving.
TEST_F(DevServerTest, TheProgramSaysWhenTheRequestLogCannotBeWritten) {
  server_->Stop();
  const std::string logFile = temp_.File("requests.tsv");
  const std::string err = temp_.File("stderr.txt");
  Program program = StartProgram("ulimit -f 1; ", "--root " + root_ + " --port 0 --quiet --request-log " + logFile, err);
  ASSERT_GT(program.port, 0) << program.first;
  httplib::Client client("127.0.0.1", program.port);
  client.set_read_timeout(GUARD_SECONDS);
  const std::string longQuery = "/settings.xml?pad=" + std::string(1500, 'p');
  for (int i = 0; i < 3; ++i) {
    auto res = client.Get(longQuery.c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << "the server goes on serving";
  }
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(err).find("cannot write the request log") != std::string::npos; }))
      << ReadFile(err);
  std::string rest;
  const int status = program.Stop(rest);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string text = ReadFile(err);
  EXPECT_EQ(text.find("cannot write"), text.rfind("cannot write")) << "said once, not per request: " << text;
}

}  // namespace
