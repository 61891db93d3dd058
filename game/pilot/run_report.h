// RunReport: one JSON line per ended run of the runner (RunEvents::OnRunEnded of the engine it
// listens to) in a file named on the command line, for demos and tuning. Each line is flushed when written, so a
// run cut short keeps the runs it finished. Only regular files are written: a folder, a pipe
// or a device is refused when opening, never blocked on.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {
class Engine;
}
struct RunSummary;

class RunReport {
 public:
  RunReport() = default;
  /// Stops listening and closes the file.
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  /// Creates or empties `path`; false with `error` naming the file and the cause. (The
  /// program opens it before its engine exists, so a bad path ends the run at once.)
  [[nodiscard]] bool Open(const std::string& path, std::string& error);
  /// Writes the runs `engine` ends from now on (nothing when not open). The report may
  /// outlive the engine.
  void Listen(engine::Engine& engine);
  /// Stops listening and closes the file (nothing when not open).
  void Close();
  /// The report's line for `summary`, without the newline.
  [[nodiscard]] static std::string Line(const RunSummary& summary);
  /// Lines written since Open.
  [[nodiscard]] int linesWritten() const { return lines_; }
  /// Lines that could not be written since Open (a full disk): each logged as an error.
  [[nodiscard]] int linesFailed() const { return failed_; }
  /// The cause of the first line that could not be written ("" when none failed).
  [[nodiscard]] const std::string& error() const { return error_; }
  /// The file named in Open.
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  void Write(const RunSummary& summary);
  void StopListening();

  std::FILE* file_ = nullptr;
  std::string path_;
  int subscription_ = 0;
  uint64_t engineId_ = 0;  // the engine listened to
  int lines_ = 0;
  int failed_ = 0;
  std::string error_;
};
