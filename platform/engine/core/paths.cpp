#include "platform/engine/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

std::string& DataFolderValue() {
  static std::string value;
  return value;
}
std::string& AssetsFolderValue() {
  static std::string value;
  return value;
}

std::string DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return Paths::Join(xdg, "veyra-runner");
  const char* home = std::getenv("HOME");
  if (home && *home) return Paths::Join(Paths::Join(home, ".local/share"), "veyra-runner");
  return "veyra-runner-data";
}

std::string DefaultAssetsFolder() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("VEYRA_ASSETS"); env && *env) return env;
  if (const char* src = std::getenv("VEYRA_SOURCE_DIR"); src && *src) return Paths::Join(src, "assets");
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // build/bin/veyra-runner -> <tree>/assets
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
      if (fs::is_directory(p / "assets" / "scenes", ec) || fs::is_directory(p / "assets" / "input", ec))
        return (p / "assets").string();
    }
  }
  return "assets";
}

}  // namespace

std::string Paths::DataFolder() {
  if (DataFolderValue().empty()) DataFolderValue() = DefaultDataFolder();
  EnsureFolder(DataFolderValue());
  return DataFolderValue();
}

void Paths::SetDataFolder(const std::string& folder) { DataFolderValue() = folder; }

std::string Paths::AssetsFolder() {
  if (AssetsFolderValue().empty()) AssetsFolderValue() = DefaultAssetsFolder();
  return AssetsFolderValue();
}

void Paths::SetAssetsFolder(const std::string& folder) { AssetsFolderValue() = folder; }

bool Paths::EnsureFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

std::string Paths::Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace engine
