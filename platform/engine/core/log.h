// Log: leveled, tagged log lines for the whole program.
// A line reads "W [veyra] text". Sinks: the console (from a minimum level), an optional
// file (every line), and an in-memory capture that tests read. Not thread-safe beyond a
// mutex around the sinks; the engine logs from the main thread.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// One recorded line.
struct LogEntry {
  LogLevel level;
  std::string tag;
  std::string text;
  [[nodiscard]] std::string Format() const;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view tag, std::string_view text);
  static void Debug(std::string_view tag, std::string_view text) { Write(LogLevel::Debug, tag, text); }
  static void Info(std::string_view tag, std::string_view text) { Write(LogLevel::Info, tag, text); }
  static void Warning(std::string_view tag, std::string_view text) { Write(LogLevel::Warning, tag, text); }
  static void Error(std::string_view tag, std::string_view text) { Write(LogLevel::Error, tag, text); }

  /// Lowest level printed on the console (usually Info).
  static void SetConsoleLevel(LogLevel level);
  /// Console output on or off (off in tests unless VEYRA_TEST_LOG is set).
  static void SetConsoleEnabled(bool enabled);
  /// Opens a log file that receives every line (a plain file is emptied first); false, with
  /// the cause in `why`, when it cannot be opened: a folder, a pipe that nobody reads (never
  /// waited for) or an unwritable place. A pipe being read, a terminal or a device is written as is.
  static bool OpenFile(const std::string& path, std::string* why = nullptr);
  /// Closes the log file (a failure to close counts as a failed write).
  static void CloseFile();
  /// The cause of the first line that could not be written to the log file (a full disk, a
  /// closed pipe), "" while every line was written; kept after CloseFile until the next OpenFile.
  [[nodiscard]] static std::string FileError();

  /// Starts keeping lines in memory (tests); Captured() returns them.
  static void BeginCapture();
  static void EndCapture();
  [[nodiscard]] static std::vector<LogEntry> Captured();
  /// True when a captured line at `level` or above contains `fragment`.
  [[nodiscard]] static bool CapturedContains(std::string_view fragment, LogLevel atLeast = LogLevel::Debug);
  /// Number of captured lines containing `fragment`.
  [[nodiscard]] static int CapturedCount(std::string_view fragment);
  static void ClearCapture();

  [[nodiscard]] static char LevelLetter(LogLevel level);
};

}  // namespace engine
