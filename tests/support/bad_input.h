// Helpers for tests that feed readers bad input: special files that must not hang or
// grow the test, and checks that messages quote outside text only in short escaped excerpts.
//
// UnblockingFifo: a FIFO (named pipe) that cannot hang a test. Opening a FIFO for reading
// blocks until a writer comes, and reading blocks until it leaves; while an UnblockingFifo
// lives, a thread keeps opening its writing end without blocking and closing it at once, so
// a reader that wrongly opens the pipe sees an empty file instead of waiting for ever.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/log.h"

namespace engine::testing {

class UnblockingFifo {
 public:
  /// Makes the FIFO at `path` (in a folder the test owns) and starts unblocking its readers.
  explicit UnblockingFifo(std::string path) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (made_) thread_ = std::thread([this] { Unblock(); });
  }
  ~UnblockingFifo() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (made_) ::unlink(path_.c_str());
  }
  UnblockingFifo(const UnblockingFifo&) = delete;
  UnblockingFifo& operator=(const UnblockingFifo&) = delete;

  /// True when the FIFO was made.
  [[nodiscard]] bool Made() const { return made_; }
  /// Its path.
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  void Unblock() {
    while (!stop_) {
      // Succeeds only while a reader has it open (ENXIO otherwise); closing ends that reader's wait.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  std::string path_;
  bool made_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

/// A path that is no regular file, and the words a refusal of it names.
struct SpecialFile {
  std::string path;
  std::string cause;
};

/// A folder, a FIFO (unblocked, see above) and a device: what every reader of outside files
/// must refuse at once instead of reading.
class SpecialFiles {
 public:
  /// `folder`: a folder the test owns; the FIFO is made in it.
  explicit SpecialFiles(const std::string& folder) : fifo_(folder + "/pipe.json") {
    files_ = {
        {folder, "is a folder, not a regular file"},
        {fifo_.Path(), "is a pipe (FIFO), not a regular file"},  // opened, it would block for ever
        {"/dev/zero", "is a device, not a regular file"},       // read, it would grow without end
    };
  }
  /// True when the FIFO could be made.
  [[nodiscard]] bool Made() const { return fifo_.Made(); }
  /// The three files.
  [[nodiscard]] const std::vector<SpecialFile>& All() const { return files_; }

 private:
  UnblockingFifo fifo_;
  std::vector<SpecialFile> files_;
};

/// Length of the longest captured log line (outside text must come in excerpts, never whole).
inline size_t LongestCapturedLine() {
  size_t longest = 0;
  for (const LogEntry& e : Log::Captured()) longest = std::max(longest, e.text.size());
  return longest;
}

/// True when every captured log line is printable ASCII (outside bytes come escaped).
inline bool CapturedLinesPrintable() {
  for (const LogEntry& e : Log::Captured())
    for (unsigned char c : e.text)
      if (c < 0x20 || c >= 0x7f) return false;
  return true;
}

}  // namespace engine::testing
