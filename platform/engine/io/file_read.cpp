/*
 * Loads a whole file into memory under a size limit. ReadRegularFile examines the path with stat,
 * opens it, then examines the open descriptor again, because the path can lead to something else
 * by then. It reads blocks until end of file or the limit. Failures leave through Fail with a
 * status, a message and no bytes, and each exit after a successful open closes the descriptor
 * first.
 */
#include "platform/engine/io/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

FileReadResult Fail(FileReadStatus status, std::string error) {
  FileReadResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

const char* FileReadStatusName(FileReadStatus status) {
  switch (status) {
    case FileReadStatus::Ok: return "ok";
    case FileReadStatus::Missing: return "missing";
    case FileReadStatus::NotRegular: return "not a regular file";
    case FileReadStatus::TooLarge: return "too large";
    case FileReadStatus::Unreadable: return "unreadable";
  }
  return "unreadable";
}

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes) {
  if (path.empty()) return Fail(FileReadStatus::Missing, "no file name given");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Copy errno before building the message, because later library calls may overwrite it.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return Fail(FileReadStatus::Missing, Quoted(path) + " does not exist");
    return Fail(FileReadStatus::Unreadable, "cannot read " + Quoted(path) + ": " + std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    return Fail(FileReadStatus::NotRegular, Quoted(path) + " is " + KindOf(st.st_mode) + ", not a regular file");
  }
  // O_NONBLOCK: if the path was swapped for a FIFO since the stat, open does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return Fail(FileReadStatus::Unreadable, "cannot read " + Quoted(path) + ": " + std::strerror(err));
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return Fail(FileReadStatus::NotRegular, Quoted(path) + " is " + KindOf(opened.st_mode) + ", not a regular file");
  }
  FileReadResult r;
  // The reported size is only a hint that saves reallocations; one above the limit reserves
  // nothing, and the loop below decides.
  if (opened.st_size > 0 && static_cast<unsigned long long>(opened.st_size) <= maxBytes)
    r.bytes.reserve(static_cast<size_t>(opened.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the call before it read data, so try again.
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Fail(FileReadStatus::Unreadable, "cannot read " + Quoted(path) + ": " + std::strerror(err));
    }
    if (n == 0) break;
    // Checked before appending, so bytes never grows past maxBytes. With a limit of 100000, blocks
    // of 65536 and 34464 bytes pass, and one more byte fails.
    if (r.bytes.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return Fail(FileReadStatus::TooLarge,
                  Quoted(path) + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    r.bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  r.status = FileReadStatus::Ok;
  return r;
}

}  // namespace engine
