// The sample content and the clients against a real web server from Debian's packages
// (nginx, started by the test on a free loopback port with its own configuration), not
// only against our dev server: the online settings, the feed, the tiles' pictures, the
// native answer and its beacons are all asked for and used.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/app/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// A port nobody listens on now (the kernel's choice for a socket bound to port 0).
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

bool Listening(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

std::string Nginx() {
  for (const char* p : {"/usr/sbin/nginx", "/usr/bin/nginx"})
    if (::access(p, X_OK) == 0) return p;
  return "";
}

TEST(RealWebServer, ServesTheSampleContentToTheProgram) {
  const std::string nginx = Nginx();
  if (nginx.empty()) GTEST_SKIP() << "nginx is not installed (scripts/deps installs nginx-light)";
  const char* srcDir = std::getenv("VEYRA_SOURCE_DIR");
  const std::string content = std::string(srcDir ? srcDir : ".") + "/devcontent";
  engine::testing::TempFolder folder;
  const int port = FreePort();
  const std::string p = folder.Path();
  // Run as root (a CI machine), nginx would serve as "nobody", who may not reach the checkout.
  const std::string user = ::geteuid() == 0 ? "user root;\n" : "";
  engine::testing::WriteFile(folder.File("nginx.conf"), user + "daemon off;\nmaster_process off;\npid " + p + "/nginx.pid;\n"
      "error_log " + p + "/error.log;\nevents { worker_connections 64; }\n"
      "http {\n  access_log " + p + "/access.log;\n  client_body_temp_path " + p + "/body;\n  proxy_temp_path " + p +
      "/proxy;\n  fastcgi_temp_path " + p + "/fastcgi;\n  uwsgi_temp_path " + p + "/uwsgi;\n  scgi_temp_path " + p +
      "/scgi;\n  types { text/xml xml; image/png png; application/json json; image/gif gif; text/html html; }\n"
      "  server { listen 127.0.0.1:" + std::to_string(port) + "; root " + content + "; }\n}\n");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(nginx.c_str(), nginx.c_str(), "-p", p.c_str(), "-c", (p + "/nginx.conf").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 100 && !Listening(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const bool up = Listening(port);
  app::testing::RunResult r;
  if (up)
    r = app::testing::RunCommand("'" + app::testing::Binary() + "' --headless --frames 240 --content-server http://127.0.0.1:" +
                                 std::to_string(port) + " --data-dir '" + folder.File("data") + "' --log '" +
                                 folder.File("run.log") + "'");
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(up) << "nginx did not start: " << engine::testing::ReadFile(folder.File("error.log"));
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const std::string access = engine::testing::ReadFile(folder.File("access.log"));
  for (const char* request : {"GET /settings.xml ", "GET /cp/feed.xml?appid=com.veyra.runner&", "GET /cp/img/sky-glider.png ",
                              "GET /native/ad.json?apptoken=devtoken-3f9a1c7e&bundleid=com.veyra.runner ",
                              "GET /native/img/tide-pool-tycoon.png ", "GET /native/beacon/impression-1.gif ",
                              "GET /native/beacon/impression-2.gif "})
    EXPECT_NE(access.find(std::string(request)), std::string::npos) << request << "\n" << access;
  EXPECT_EQ(access.find("\" 404 "), std::string::npos) << "every path the clients asked for exists:\n" << access;
  const std::string analytics = engine::testing::ReadFile(folder.File("data/analytics.jsonl"));
  size_t impressions = 0;
  for (size_t at = analytics.find("kestrel_impression"); at != std::string::npos; at = analytics.find("kestrel_impression", at + 1))
    ++impressions;
  EXPECT_EQ(impressions, 2u) << "both tiles showed their pictures";
  EXPECT_EQ(engine::testing::ReadFile(folder.File("run.log")).find("E ["), std::string::npos);
}

}  // namespace
