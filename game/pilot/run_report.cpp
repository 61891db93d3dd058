#include "game/pilot/run_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "game/runner/run_summary.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace {

constexpr const char* TAG = "pilot";

std::string Why(const std::string& path, const std::string& what) { return "the run report '" + path + "' " + what; }

}  // namespace

RunReport::~RunReport() { Close(); }

bool RunReport::Open(const std::string& path, std::string& error) {
  Close();
  if (path.empty()) {
    error = "the run report needs a file name";
    return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = Why(path, "is not a regular file (a folder, pipe or device)");
    return false;
  }
  // O_NONBLOCK: a pipe swapped in since the check must not hold the start-up; fstat refuses it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Why(path, std::string("cannot be written: ") + std::strerror(errno));
    return false;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = Why(path, "is not a regular file (a folder, pipe or device)");
    return false;
  }
  // Emptied only once it is known to be a plain file.
  if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
    error = Why(path, std::string("cannot be written: ") + std::strerror(errno));
    ::close(fd);
    return false;
  }
  file_ = ::fdopen(fd, "w");
  if (!file_) {
    error = Why(path, std::string("cannot be written: ") + std::strerror(errno));
    ::close(fd);
    return false;
  }
  path_ = path;
  lines_ = failed_ = 0;
  error_.clear();
  return true;
}

void RunReport::Listen(engine::Engine& engine) {
  if (!file_) return;
  StopListening();
  engine::Engine::Scope in(engine);
  subscription_ = RunEvents::OnRunEnded().Add([this](const RunSummary& s) { Write(s); });
  engineId_ = engine.Id();
}

void RunReport::StopListening() {
  if (engine::Engine* e = subscription_ ? engine::Engine::FindLive(engineId_) : nullptr) {
    engine::Engine::Scope in(*e);
    RunEvents::OnRunEnded().Remove(subscription_);
  }
  subscription_ = 0;
  engineId_ = 0;
}

void RunReport::Close() {
  StopListening();
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::string RunReport::Line(const RunSummary& s) {
  // Game seconds to the millisecond: a float's tail digits say nothing.
  double seconds = std::isfinite(s.seconds) ? std::round(static_cast<double>(s.seconds) * 1000.0) / 1000.0 : 0.0;
  nlohmann::ordered_json line = {
      {"level", s.levelId}, {"mode", s.mode},     {"seconds", seconds},     {"score", s.score},
      {"highScore", s.highScore}, {"levelReached", s.level}, {"coins", s.coins}, {"oxygen", s.oxygen},
      {"boosts", s.boosts}, {"magnets", s.magnets}, {"modulesPassed", s.modulesPassed}, {"cause", s.cause},
  };
  // Names come from scene data: replace bad UTF-8 instead of failing the whole line.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void RunReport::Write(const RunSummary& summary) {
  if (!file_) return;
  std::string line = Line(summary) + "\n";
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    const std::string why = std::strerror(errno ? errno : EIO);
    engine::Log::Error(TAG, "the run report '" + path_ + "' could not be written: " + why);
    if (failed_++ == 0) error_ = why;
    std::clearerr(file_);  // later lines are still tried (space may come free)
    return;
  }
  ++lines_;
}
