// RunReport: one JSON line per ended run of the runner (RunEvents::OnRunEnded) in a file
// named on the command line, for demos and tuning. Each line is flushed when written, so a
// run cut short keeps the runs it finished. Only regular files are written: a folder, a pipe
// or a device is refused when opening, never blocked on.
#pragma once
#include <cstdio>
#include <string>

struct RunSummary;

class RunReport {
 public:
  RunReport() = default;
  /// Stops listening and closes the file.
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  /// Creates or empties `path` and starts listening; false with `error` naming the file and the cause.
  [[nodiscard]] bool Open(const std::string& path, std::string& error);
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

  std::FILE* file_ = nullptr;
  std::string path_;
  int subscription_ = 0;
  int lines_ = 0;
  int failed_ = 0;
  std::string error_;
};
