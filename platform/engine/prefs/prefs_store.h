// PrefsStore: typed key/value preferences kept in one JSON file.
// Each key holds an int, a float or a string and keeps that type; reading it as another
// type gives the caller's default. Keys and strings are UTF-8 (anything valid goes: quotes,
// newlines, "[veyra].ab"). The file is read lazily on first use; changes stay in memory
// until Save(), which replaces the file atomically (temporary file in the same folder,
// fsync, rename, fsync of the folder), so a crash leaves the old or the new file, never a
// mix. A damaged file is renamed aside ("prefs.json.damaged-1") with a warning and the
// store starts empty; temporary files left by a killed save are removed at load.
// Limits: one process per file at a time; calls are serialised by a mutex.
// Depends on: engine core (log, paths); nlohmann-json inside the source only.
#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// The type a stored value keeps.
enum class PrefsType { Int, Float, String };

class PrefsStore {
 public:
  /// A store backed by `filePath` (usually <data folder>/prefs.json); nothing is read yet.
  explicit PrefsStore(std::string filePath);

  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The file this store reads and writes.
  [[nodiscard]] const std::string& FilePath() const { return filePath_; }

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
  /// an error, values kept in memory, still unsaved) when the file cannot be written.
  bool Save();
  /// True while there are changes that Save() has not written yet.
  [[nodiscard]] bool HasUnsavedChanges() const;

  /// Drops the values in memory (saved or not) and reads the file again.
  void Reload();

 private:
  using Value = std::variant<int, float, std::string>;

  void EnsureLoadedLocked() const;
  void LoadLocked() const;
  bool SaveLocked();
  [[nodiscard]] const Value* FindLocked(std::string_view key) const;
  void PutLocked(std::string_view key, Value value);

  std::string filePath_;
  mutable std::mutex mutex_;
  // Loaded lazily by the const queries too, hence mutable.
  mutable std::map<std::string, Value, std::less<>> values_;
  mutable bool loaded_ = false;
  mutable bool unsaved_ = false;  // changed since the last load or save
};

}  // namespace engine
