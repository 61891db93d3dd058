// Reading outside files safely: regular files only, never blocking on a FIFO or a device,
// with a size limit checked while reading (a size taken before reading lies for /dev/zero
// and for files that grow). Every reader of user-editable or downloaded data goes through
// here, so a bad path gives one clear error instead of a hang or gigabytes of memory.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

/// What ReadRegularFile found.
enum class FileReadStatus {
  Ok,
  Missing,      ///< no such file
  NotRegular,   ///< a folder, FIFO, socket or device
  TooLarge,     ///< more bytes than the limit
  Unreadable,   ///< exists but cannot be opened or read (permissions, I/O error)
};

/// The outcome of a read: the bytes, or why there are none.
struct FileReadResult {
  FileReadStatus status = FileReadStatus::Unreadable;
  std::string bytes;
  /// Human text naming the file and the cause ("'x.json' is a folder, not a file"); empty when ok.
  std::string error;
  [[nodiscard]] bool ok() const { return status == FileReadStatus::Ok; }
};

/// Usual limit for settings, scenes and scripts: 16 MiB.
inline constexpr size_t DEFAULT_FILE_LIMIT = 16u * 1024u * 1024u;

/// Reads the whole of a regular file of at most `maxBytes` bytes. Never blocks on special
/// files (they are refused) and stops reading as soon as the limit is passed.
[[nodiscard]] FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes = DEFAULT_FILE_LIMIT);

/// Short text for a status ("not a regular file").
[[nodiscard]] const char* FileReadStatusName(FileReadStatus status);

}  // namespace engine
