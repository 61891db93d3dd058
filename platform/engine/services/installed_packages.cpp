#include "platform/engine/services/installed_packages.h"

#include <mutex>

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::set<std::string> names;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

bool InstalledPackages::IsInstalled(const std::string& packageName) {
  if (packageName.empty()) return false;
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.names.count(packageName) > 0;
}

void InstalledPackages::Set(std::set<std::string> packageNames) {
  packageNames.erase(std::string());
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.names = std::move(packageNames);
}

void InstalledPackages::Add(const std::string& packageName) {
  if (packageName.empty()) return;
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.names.insert(packageName);
}

void InstalledPackages::Remove(const std::string& packageName) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.names.erase(packageName);
}

std::set<std::string> InstalledPackages::All() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.names;
}

void InstalledPackages::Reset() { Set({}); }

}  // namespace engine
