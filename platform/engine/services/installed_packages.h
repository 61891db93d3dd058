// InstalledPackages: which other apps the device has, by package name ("com.example.game").
// A phone answers from its package manager; this desktop build has none, so no app counts
// as installed unless the program or a test names it. Process-wide, like SystemInfo, and
// safe to ask from any thread.
#pragma once
#include <set>
#include <string>

namespace engine {

class InstalledPackages {
 public:
  /// True when an app with exactly this package name is installed (usually false: the
  /// desktop has no package manager). An empty name is never installed.
  [[nodiscard]] static bool IsInstalled(const std::string& packageName);
  /// The package names that count as installed from now on (tests, a simulated device).
  static void Set(std::set<std::string> packageNames);
  /// Adds one package name (an empty one is ignored).
  static void Add(const std::string& packageName);
  /// Removes one package name.
  static void Remove(const std::string& packageName);
  /// The names that count as installed now.
  [[nodiscard]] static std::set<std::string> All();
  /// No app installed again, as the desktop starts.
  static void Reset();
};

}  // namespace engine
