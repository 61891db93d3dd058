// PlayerPrefs: the preferences the game and the framework read and write.
// A static front over the running engine's PrefsStore (with no engine running, the
// process's; the first engine takes that one over for its life and gives it back), whose
// file is <data folder>/prefs.json unless UseFile() picks another. Two engines side by side
// keep apart stores (the second may UseFile another file while entered). The file is read
// on the first call, not at start-up.
// Save is explicit: values set here live in memory until Save() (the program also saves
// when it quits), so a crash loses only what was set since the last Save().
// Save() answers the question a program asks before it ends: are the player's preferences
// safe on disk? It is false when the file could not be written, when a file that could not
// be read is refused, and when one was kept aside this run (its values are not in the new
// file); Problem() and ProblemText() say which.
// Main-thread use is expected; every call is still serialised by a mutex.
#pragma once
#include <string>
#include <string_view>

#include "platform/engine/prefs/prefs_problem.h"

namespace engine {

class PrefsStore;

class PlayerPrefs {
 public:
  /// Stores an int under `key`; false if `key` is not UTF-8.
  static bool SetInt(std::string_view key, int value);
  /// The int under `key`, or `defaultValue` (usually 0) if missing or of another type.
  [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
  /// Stores a float under `key`; false if `key` is not UTF-8.
  static bool SetFloat(std::string_view key, float value);
  /// The float under `key`, or `defaultValue` (usually 0) if missing or of another type.
  [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  /// Stores a string under `key`; false if the key or value is not UTF-8.
  static bool SetString(std::string_view key, std::string_view value);
  /// The string under `key`, or `defaultValue` (usually "") if missing or of another type.
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  /// True when `key` holds a value of any type.
  [[nodiscard]] static bool HasKey(std::string_view key);
  /// Removes `key` (no effect if missing).
  static void DeleteKey(std::string_view key);
  /// Removes every key.
  static void DeleteAll();
  /// Writes the values to the file atomically. False when the preferences are not whole on
  /// disk: the save failed or was refused (logged, values kept), or this run kept an earlier
  /// file aside; see Problem().
  static bool Save();
  /// What went wrong with the preferences file this run (PrefsProblem::None when nothing).
  [[nodiscard]] static PrefsProblem Problem();
  /// One line for the user naming the file, the cause and what was done; "" when nothing went wrong.
  [[nodiscard]] static std::string ProblemText();
  /// True while there are values that Save() has not written yet.
  [[nodiscard]] static bool HasUnsavedChanges();

  /// Uses `path` as the running engine's preferences file (with none running, the process's
  /// and the next engine's) from the next call on (command line, tests).
  /// Unsaved values of the previous file are dropped with a warning.
  static void UseFile(const std::string& path);
  /// As UseFile, but only reading `path`: nothing is ever written, renamed or removed (a
  /// damaged file reads as empty and stays), and Save() is false when there are changes.
  static void UseFileReadOnly(const std::string& path);
  /// The file in use: the chosen one, else <data folder>/prefs.json.
  [[nodiscard]] static std::string FilePath();
  /// Forgets the store and any chosen file without saving (tests); the next call reads
  /// <data folder>/prefs.json afresh.
  static void Reset();
};

}  // namespace engine
