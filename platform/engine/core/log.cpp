#include "platform/engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
  FILE* file = nullptr;
  std::string filePath;
  std::string fileError;  // the first write to the file that failed, with its cause
  bool capturing = false;
  std::vector<LogEntry> captured;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

char Log::LevelLetter(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return 'D';
    case LogLevel::Info: return 'I';
    case LogLevel::Warning: return 'W';
    case LogLevel::Error: return 'E';
  }
  return '?';
}

std::string LogEntry::Format() const {
  std::string line;
  // The letter, " [" and "] " take 5 characters, so 6 leaves one spare.
  line.reserve(tag.size() + text.size() + 6);
  line += Log::LevelLetter(level);
  line += " [";
  line += tag;
  line += "] ";
  line += text;
  return line;
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  LogEntry entry{level, std::string(tag), std::string(text)};
  if (s.consoleEnabled && level >= s.consoleLevel) {
    std::string line = entry.Format();
    FILE* out = level >= LogLevel::Warning ? stderr : stdout;
    std::fprintf(out, "%s\n", line.c_str());
  }
  if (s.file) {
    std::string line = entry.Format();
    // A full disk or a closed pipe loses lines: kept to be said when the run ends.
    errno = 0;
    if ((std::fprintf(s.file, "%s\n", line.c_str()) < 0 || std::fflush(s.file) != 0) && s.fileError.empty())
      s.fileError = std::strerror(errno ? errno : EIO);
  }
  if (s.capturing) s.captured.push_back(std::move(entry));
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().consoleEnabled = enabled;
}

bool Log::OpenFile(const std::string& path, std::string* why) {
  std::lock_guard lock(State().mutex);
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.fileError.clear();
  s.filePath = path;
  auto fail = [&](const std::string& cause) {
    if (why) *why = cause;
    return false;
  };
  // Non-blocking: a FIFO nobody reads fails at once (ENXIO) instead of holding the start.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ENXIO) return fail("is a pipe that nobody reads");
    if (errno == EISDIR) return fail("is a folder");
    return fail(std::string("cannot be written: ") + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail("is a folder");
  }
  // Emptied only when it is a plain file; a pipe being read, a terminal or a device is written as it is.
  if ((S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, 0) != 0) {
    const std::string cause = std::strerror(errno);
    ::close(fd);
    return fail("cannot be written: " + cause);
  }
  s.file = ::fdopen(fd, "w");
  if (!s.file) {
    const std::string cause = std::strerror(errno);
    ::close(fd);
    return fail("cannot be written: " + cause);
  }
  return true;
}

void Log::CloseFile() {
  std::lock_guard lock(State().mutex);
  LogState& s = State();
  if (s.file && std::fclose(s.file) != 0 && s.fileError.empty()) s.fileError = std::strerror(errno);
  s.file = nullptr;
}

std::string Log::FileError() {
  std::lock_guard lock(State().mutex);
  return State().fileError;
}

void Log::BeginCapture() {
  std::lock_guard lock(State().mutex);
  State().capturing = true;
  State().captured.clear();
}

void Log::EndCapture() {
  std::lock_guard lock(State().mutex);
  // The captured lines stay readable until ClearCapture or the next BeginCapture.
  State().capturing = false;
}

std::vector<LogEntry> Log::Captured() {
  std::lock_guard lock(State().mutex);
  return State().captured;
}

bool Log::CapturedContains(std::string_view fragment, LogLevel atLeast) {
  std::lock_guard lock(State().mutex);
  for (const auto& e : State().captured)
    if (e.level >= atLeast && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

int Log::CapturedCount(std::string_view fragment) {
  std::lock_guard lock(State().mutex);
  int n = 0;
  // Searches the text, not the tag, and counts a line once however often the fragment occurs in
  // it.
  for (const auto& e : State().captured)
    if (e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void Log::ClearCapture() {
  std::lock_guard lock(State().mutex);
  State().captured.clear();
}

}  // namespace engine
