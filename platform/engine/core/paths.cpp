#include "platform/engine/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

// Empty means not chosen yet, so setting an empty string makes the next DataFolder call pick the
// default again.
std::string& DataFolderValue() {
  static std::string value;
  return value;
}
std::string& AssetsFolderValue() {
  static std::string value;
  return value;
}

// An environment variable that is set but empty counts as unset. The last resort is relative to
// the working directory.
std::string DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return Paths::Join(xdg, "veyra-runner");
  const char* home = std::getenv("HOME");
  if (home && *home) return Paths::Join(Paths::Join(home, ".local/share"), "veyra-runner");
  return "veyra-runner-data";
}

std::string DefaultAssetsFolder() {
  AssetsSearch search;
  // Only adds a candidate; it is tried after the folders near the executable.
  if (const char* src = std::getenv("VEYRA_SOURCE_DIR"); src && *src) search.buildAssets = Paths::Join(src, "assets");
  AssetsLookup found = Paths::FindAssetsFolder(search);
  if (found.result == AssetsLookup::Result::Found) return found.folder;
  // Nothing usable: keep the named folder (its readers log what they miss), else the old default.
  if (const char* env = std::getenv("VEYRA_ASSETS"); env && *env) return env;
  return "assets";
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::string Paths::DataFolder() {
  if (DataFolderValue().empty()) DataFolderValue() = DefaultDataFolder();
  return DataFolderValue();
}

void Paths::SetDataFolder(const std::string& folder) { DataFolderValue() = folder; }

std::string Paths::AssetsFolder() {
  if (AssetsFolderValue().empty()) AssetsFolderValue() = DefaultAssetsFolder();
  return AssetsFolderValue();
}

void Paths::SetAssetsFolder(const std::string& folder) { AssetsFolderValue() = folder; }

// Returns an empty string for a usable folder, else a phrase that completes a sentence about it.
// The checks run from general to specific, so the first thing wrong is the one reported. The
// error_code overloads keep file system errors from throwing.
std::string Paths::AssetsFolderProblem(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status status = fs::status(folder, ec);
  if (!fs::exists(status)) return "does not exist";
  if (!fs::is_directory(status)) return "is not a folder";
  if (!fs::is_regular_file(fs::path(folder) / ASSETS_MARKER, ec))
    return std::string("is not an assets folder: it has no ") + ASSETS_MARKER;
  return "";
}

std::string Paths::ExecutableFolder() {
  std::error_code ec;
  // Linux exposes the running binary through this link; where it can't be read the result is empty
  // and the caller skips these candidates.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) return "";
  return exe.parent_path().string();
}

AssetsLookup Paths::FindAssetsFolder(const AssetsSearch& search) {
  namespace fs = std::filesystem;
  AssetsLookup out;
  auto absolute = [](const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec);
    if (ec) return folder;
    p = p.lexically_normal();
    // A path like /a/b/ has an empty last part, so its parent, /a/b, is the same folder without
    // the slash.
    return (p.has_filename() ? p : p.parent_path()).string();  // no trailing slash
  };
  // A folder the user named is used or refused, never silently replaced by another.
  auto named = [&](const std::string& folder, const std::string& by) {
    out.looked.push_back(folder);
    std::string problem = AssetsFolderProblem(folder);
    if (problem.empty()) {
      out.result = AssetsLookup::Result::Found;
      out.folder = absolute(folder);
    } else {
      out.result = AssetsLookup::Result::BadFolder;
      out.message = "the assets folder " + Quoted(folder) + " (" + by + ") " + problem;
    }
    return out;
  };
  // Either of these two ends the search, even with a bad folder, so a mistyped name shows up as an
  // error.
  if (!search.named.empty()) return named(search.named, search.namedBy);
  if (const char* env = std::getenv("VEYRA_ASSETS"); env && *env) return named(env, "VEYRA_ASSETS");

  std::vector<std::string> candidates;
  if (std::string exe = ExecutableFolder(); !exe.empty()) {
    candidates.push_back(Join(exe, "assets"));
    // The installed layout: a binary in /usr/bin looks under /usr/share.
    candidates.push_back((fs::path(exe).parent_path() / "share/veyra-runner/assets").string());
  }
  if (!search.buildAssets.empty()) candidates.push_back(search.buildAssets);
  for (const std::string& c : candidates) {
    out.looked.push_back(c);
    if (AssetsFolderProblem(c).empty()) {
      out.result = AssetsLookup::Result::Found;
      out.folder = absolute(c);
      return out;
    }
  }
  out.message = "no assets folder found (a folder with " + std::string(ASSETS_MARKER) + "); looked in";
  // Lists the places in the order tried, the first after a space and the others after commas.
  for (size_t i = 0; i < out.looked.size(); ++i) out.message += (i ? ", " : " ") + Quoted(out.looked[i]);
  if (out.looked.empty()) out.message += " nothing (the binary's location is unknown)";
  out.message += "; name one with --assets DIR or VEYRA_ASSETS";
  return out;
}

bool Paths::EnsureFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories returns false when the folder already exists, so its result can't tell
  // success from failure; this check can.
  return std::filesystem::is_directory(folder, ec);
}

std::string Paths::Join(const std::string& folder, const std::string& name) {
  // Adding a slash to an empty folder would turn a relative name into an absolute path.
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace engine
