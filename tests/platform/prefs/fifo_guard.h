// Keeps a test that meets a FIFO from hanging the suite when the code under test blocks on
// it: after a grace period the guard opens the FIFO for writing and closes it again, which
// wakes a reader blocked in open() or read() with an end of file. The test then fails on
// Fired() instead of hanging.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

class FifoGuard {
 public:
  explicit FifoGuard(std::string fifoPath, std::chrono::milliseconds grace = std::chrono::seconds(5))
      : path_(std::move(fifoPath)), thread_([this, grace] { Watch(grace); }) {}
  ~FifoGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;

  /// True when the grace period ran out, i.e. something blocked on the FIFO.
  [[nodiscard]] bool Fired() const { return fired_; }

 private:
  void Watch(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, grace, [this] { return done_; })) return;
    fired_ = true;
    while (!done_) {
      // Succeeds only while a reader waits; closing at once gives that reader its end of file.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
    }
  }

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace engine::testing
