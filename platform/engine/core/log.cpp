/*
 * Passes each log entry to the console, a file and an in-memory list, whichever are switched on.
 * Only the console filters by level. The shared LogState is created on first use and guarded by a
 * mutex that is not recursive, so no function here may call another locking one while holding it.
 */
#include "platform/engine/core/log.h"

#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
  FILE* file = nullptr;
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
    std::fprintf(s.file, "%s\n", line.c_str());
    // Flushed per line so that the last lines reach the file even if the program crashes.
    std::fflush(s.file);
  }
  // Must stay last, since the move empties the entry the other sinks format.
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

bool Log::OpenFile(const std::string& path) {
  std::lock_guard lock(State().mutex);
  // The old file is closed first, so a failed open leaves file logging off.
  if (State().file) std::fclose(State().file);
  State().file = std::fopen(path.c_str(), "w");
  return State().file != nullptr;
}

void Log::CloseFile() {
  std::lock_guard lock(State().mutex);
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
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
