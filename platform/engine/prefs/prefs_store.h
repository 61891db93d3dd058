// PrefsStore: typed key/value preferences kept in one JSON file.
// Each key holds an int, a float or a string and keeps that type; reading it as another
// type gives the caller's default. Keys and strings are UTF-8 (anything valid goes: quotes,
// newlines, "[veyra].ab"). The file is read lazily on first use; changes stay in memory
// until Save(), which replaces the file atomically (temporary file in the same folder,
// fsync, rename, fsync of the folder), so a crash leaves the old or the new file, never a
// mix. A file that was there is never written over unless it was read: a damaged one (bad
// JSON, a key twice, a wrong value), a folder, FIFO or device in its place, or a file over
// the size limit is renamed aside ("prefs.json.damaged-1") with a warning and the store
// starts empty; one that cannot be read or kept aside (permissions, I/O error) stays where
// it is and Save() refuses to replace it. Problem() tells which of these happened.
// Reading a value as another type than it holds gives the default, with a warning.
// Temporary files left by a killed save are removed at load.
// A read-only store (PrefsAccess::ReadOnly, for a program that only shows what is stored)
// changes nothing on disk: a damaged file is read as empty and left where it is, leftovers
// stay, and Save() refuses.
// Limits: one process per file at a time, files up to 16 MiB; calls are serialised by a mutex.
// Depends on: engine core (log, paths), engine io (file and JSON readers); nlohmann-json
// inside the source only.
#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/prefs/prefs_problem.h"

namespace engine {

/// The type a stored value keeps.
enum class PrefsType { Int, Float, String };

/// Whether a store may change its file (save, keep a damaged file aside, remove leftovers).
enum class PrefsAccess { ReadWrite, ReadOnly };

class PrefsStore {
 public:
  /// Largest file a store reads or writes, usually 16 MiB.
  static constexpr std::size_t MAX_FILE_BYTES = 16u * 1024u * 1024u;

  /// A store backed by `filePath` (usually <data folder>/prefs.json) that reads and writes
  /// files of at most `maxFileBytes`; nothing is read yet.
  explicit PrefsStore(std::string filePath, std::size_t maxFileBytes = MAX_FILE_BYTES);
  /// A store with the given access to its file: ReadOnly never writes, renames or removes anything.
  PrefsStore(std::string filePath, PrefsAccess access, std::size_t maxFileBytes = MAX_FILE_BYTES);

  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The file this store reads and writes.
  [[nodiscard]] const std::string& FilePath() const { return filePath_; }
  /// Whether this store may change its file.
  [[nodiscard]] PrefsAccess Access() const { return access_; }

  /// Stores an int under `key` (replacing any value of any type); false if `key` is not UTF-8.
  bool SetInt(std::string_view key, int value);
  /// Stores a float under `key`; NaN and infinities are kept too. False if `key` is not UTF-8.
  bool SetFloat(std::string_view key, float value);
  /// Stores a string under `key`; false (nothing stored) if the key or value is not UTF-8.
  bool SetString(std::string_view key, std::string_view value);

  /// The int under `key`, or `defaultValue` (usually 0) if missing or of another type.
  [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The float under `key`, or `defaultValue` (usually 0) if missing or of another type.
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// The string under `key`, or `defaultValue` (usually "") if missing or of another type.
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  /// True when `key` holds a value of any type.
  [[nodiscard]] bool HasKey(std::string_view key) const;
  /// The type of the value under `key`, or nothing if missing.
  [[nodiscard]] std::optional<PrefsType> TypeOf(std::string_view key) const;
  /// Every key, in byte order.
  [[nodiscard]] std::vector<std::string> Keys() const;
  /// Number of stored keys.
  [[nodiscard]] std::size_t Count() const;

  /// Removes `key` (no effect if missing).
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();

  /// Writes every value to the file atomically. Explicit: nothing is written before this.
  /// Does nothing (true) when nothing changed since the last load or save. False (logged as
  /// an error, values kept in memory, still unsaved) when the file cannot be written, would
  /// pass the size limit, or is one that could not be read (Problem() is then SaveRefused);
  /// in a read-only store, false (logged) whenever there are changes.
  bool Save();
  /// True while there are changes that Save() has not written yet.
  [[nodiscard]] bool HasUnsavedChanges() const;

  /// The worst that happened to the file: a failed last save or a refusal before a file
  /// kept aside (which stays reported for the life of the store). Reads the file if not yet.
  [[nodiscard]] PrefsProblem Problem() const;
  /// The message logged for Problem() (names the file, the cause and what was done); "" for None.
  [[nodiscard]] std::string ProblemText() const;

  /// Drops the values in memory (saved or not) and reads the file again.
  void Reload();

 private:
  using Value = std::variant<int, float, std::string>;

  void EnsureLoadedLocked() const;
  void LoadLocked() const;
  bool SaveLocked();
  [[nodiscard]] const Value* FindLocked(std::string_view key) const;
  // The value under `key` if it holds a T; warns (once per key) when it holds another type.
  template <typename T>
  [[nodiscard]] const T* FindTypedLocked(std::string_view key, const char* typeName) const;
  void PutLocked(std::string_view key, Value value);
  void KeepAsideLocked(const std::string& cause, const char* what) const;
  void RefuseLocked(const std::string& cause) const;

  std::string filePath_;
  PrefsAccess access_ = PrefsAccess::ReadWrite;
  std::size_t maxFileBytes_;
  mutable std::mutex mutex_;
  // Loaded lazily by the const queries too, hence mutable.
  mutable std::map<std::string, Value, std::less<>> values_;
  mutable std::set<std::string, std::less<>> typeWarned_;  // keys read as another type, warned once
  mutable bool loaded_ = false;
  mutable bool unsaved_ = false;  // changed since the last load or save
  mutable std::string keptAside_;  // message of a file kept aside since the store was made
  mutable std::string refused_;    // why the file in place is never saved over ("" when it may be)
  std::string saveFailed_;         // message of the last save when it failed
};

}  // namespace engine
