#include "platform/engine/core/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Opens the lock file without following a link or blocking on a FIFO. A folder we may not
// write in keeps a lock file from an earlier run readable: a read-only descriptor locks too.
int OpenLockFile(const std::string& path, int& err) {
  constexpr int COMMON = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | COMMON, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    err = errno;
    fd = ::open(path.c_str(), O_RDONLY | COMMON);
    if (fd < 0 && errno == ENOENT) errno = err;  // the cause is the folder, not a missing file
  }
  err = fd < 0 ? errno : 0;
  return fd;
}

long ReadPid(int fd) {
  char text[32] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    pid = pid * 10 + (text[i] - '0');
    if (pid > 1L << 30) return 0;  // no process id: a damaged file
  }
  return pid;
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(other.fd_), ownerPid_(other.ownerPid_), error_(std::move(other.error_)), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
    ownerPid_ = other.ownerPid_;
    error_ = std::move(other.error_);
    path_ = std::move(other.path_);
  }
  return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

void FolderLock::KeepUntilExit() { fd_ = -1; }  // the descriptor stays open, unowned, until the process ends

FolderLockResult FolderLock::Take(const std::string& folder) {
  Release();
  ownerPid_ = 0;
  error_.clear();
  path_ = folder.empty() || folder.back() == '/' ? folder + FILE_NAME : folder + "/" + FILE_NAME;
  int err = 0;
  int fd = OpenLockFile(path_, err);
  if (fd < 0) {
    error_ = "cannot open " + path_ + ": " + ErrnoText(err);
    // Where nothing can be created, no other instance can store anything either.
    const bool readOnly = err == EACCES || err == EROFS || err == EPERM || err == ENOENT;
    return readOnly ? FolderLockResult::Unlocked : FolderLockResult::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error_ = path_ + " is not a regular file";
    return FolderLockResult::Failed;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    err = errno;
    if (err == EWOULDBLOCK) {
      ownerPid_ = ReadPid(fd);
      ::close(fd);
      return FolderLockResult::InUse;
    }
    ::close(fd);
    error_ = "cannot lock " + path_ + ": " + ErrnoText(err);
    return FolderLockResult::Unlocked;  // a file system without locks
  }
  fd_ = fd;
  const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
  if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);  // for the message only
  return FolderLockResult::Taken;
}

}  // namespace engine
