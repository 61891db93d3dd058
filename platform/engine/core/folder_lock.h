// FolderLock: one process at a time on a folder. An exclusive advisory lock (flock) on a lock
// file inside the folder, which also holds the owner's process id for the message a second
// process gives. The kernel drops the lock when its process ends, however it ends (kill -9
// included), so a lock left by a dead process never blocks the next start; the file itself
// stays, as removing it would let two processes lock two different files of one name.
// Depends on: POSIX (open, flock).
#pragma once
#include <string>

namespace engine {

/// What FolderLock::Take found.
enum class FolderLockResult {
  Taken,     ///< this process holds the folder now
  InUse,     ///< another process holds it; `ownerPid` says which when it could be read
  Unlocked,  ///< no lock can be had where nothing can be stored anyway (a read-only folder)
             ///< or the file system has no locks: `error` says why; nothing is held
  Failed,    ///< the lock file cannot be used (not a regular file, a link, ...): `error` says why
};

class FolderLock {
 public:
  /// The lock file's name inside the folder.
  static constexpr const char* FILE_NAME = "veyra-runner.lock";

  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  /// Releases the lock (unless KeepUntilExit was called).
  ~FolderLock();

  /// Tries once, without waiting, to lock `folder` (which must exist) for this process.
  FolderLockResult Take(const std::string& folder);
  /// True while this object holds its folder.
  [[nodiscard]] bool held() const { return fd_ >= 0; }
  /// The other process's id after InUse (0: not known, it may be writing it just now).
  [[nodiscard]] long ownerPid() const { return ownerPid_; }
  /// Why after Unlocked or Failed: the file and the cause.
  [[nodiscard]] const std::string& error() const { return error_; }
  /// The lock file's path after Take.
  [[nodiscard]] const std::string& path() const { return path_; }
  /// Hands the lock to the process: it is held until the process ends, whatever is still
  /// written in the folder by destructors or threads on the way out.
  void KeepUntilExit();

 private:
  void Release();
  int fd_ = -1;
  long ownerPid_ = 0;
  std::string error_;
  std::string path_;
};

}  // namespace engine
