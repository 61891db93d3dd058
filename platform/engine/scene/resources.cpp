#include "platform/engine/scene/resources.h"

#include <filesystem>
#include <unordered_map>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/prefab.h"

namespace engine {
namespace {

constexpr const char* TAG = "resources";
namespace fs = std::filesystem;

// Parsed prefabs of one run, by file, held by its engine (assets may differ between runs).
struct PrefabCacheService final : EngineService {
  std::unordered_map<std::string, std::shared_ptr<const Prefab>> byFile;
};

// The running engine's cache; null without an engine (then every load parses afresh).
std::unordered_map<std::string, std::shared_ptr<const Prefab>>* PrefabCache() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &e->Service<PrefabCacheService>().byFile : nullptr;
}

bool IsRegularFile(const fs::path& p) {
  // With an error code the call returns false on failure, where the other overload would throw.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The lexical check passed; make sure links do not lead out of the assets folder either.
bool InsideAssets(const fs::path& file) {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(Paths::AssetsFolder(), ec);
  if (ec) return false;
  fs::path real = fs::weakly_canonical(file, ec);
  if (ec) return false;
  // Compares whole path components, not characters: with a root of /data/assets, a file in
  // /data/assets-old differs at the second component and is refused.
  auto r = root.begin(), f = real.begin();
  for (; r != root.end(); ++r, ++f)
    if (f == real.end() || *r != *f) return false;
  return true;
}

// Asset paths come from data files: quoted short and escaped.
std::string Quoted(const std::string& path) { return "'" + Excerpt(path, 120) + "'"; }

// Refused paths log an error; missing files are the caller's to report.
std::string Locate(const std::string& path) {
  std::string why;
  if (!Resources::IsSafePath(path, &why)) {
    Log::Error(TAG, "refused asset path " + Quoted(path) + ": " + why);
    return "";
  }
  fs::path base = fs::path(Paths::AssetsFolder()) / path;
  // The empty extension goes first, so an exact name wins over "name.json". Extensions are
  // appended, not swapped: "a.b" is tried as "a.b.json".
  for (const char* ext : {"", ".json", ".txt", ".xml"}) {
    fs::path candidate = base;
    candidate += ext;
    if (!IsRegularFile(candidate)) continue;
    if (!InsideAssets(candidate)) {
      Log::Error(TAG, "refused asset path " + Quoted(path) + ": it leads outside the assets folder");
      return "";
    }
    return candidate.string();
  }
  return "";
}

}  // namespace

bool Resources::IsSafePath(const std::string& path, std::string* why) {
  auto fail = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  if (path.empty()) return fail("the path is empty");
  if (path.find('\0') != std::string::npos) return fail("the path holds a NUL character");
  if (path.front() == '/' || path.front() == '~') return fail("absolute paths are not allowed");
  if (path.find('\\') != std::string::npos) return fail("backslashes are not allowed");
  size_t start = 0;
  // Only a whole component of ".." is refused, so "a..b" passes. The <= lets a trailing slash end
  // in one last empty part.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return fail("'..' is not allowed");
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string Resources::FindFile(const std::string& path) { return Locate(path); }

bool Resources::Exists(const std::string& path) { return !Locate(path).empty(); }

std::string Resources::CheckedFile(const std::string& path, std::string* why) {
  if (!IsSafePath(path, why)) return "";
  fs::path file = fs::path(Paths::AssetsFolder()) / path;
  std::error_code ec;
  // A missing file is the reader's to report; a link (or a link's target) leading out is refused here.
  if (fs::exists(fs::symlink_status(file, ec)) && !InsideAssets(file)) {
    if (why) *why = "it leads outside the assets folder";
    return "";
  }
  return file.string();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  std::string why;
  // Locate checks this as well; returning here spares a refused path the "not found" warning on
  // top of its error.
  if (!IsSafePath(path, &why)) {
    Log::Error(TAG, "refused asset path " + Quoted(path) + ": " + why);
    return std::nullopt;
  }
  std::string file = Locate(path);
  if (file.empty()) {
    Log::Warning(TAG, "asset " + Quoted(path) + " not found in " + Paths::AssetsFolder());
    return std::nullopt;
  }
  FileReadResult read = ReadRegularFile(file, MAX_TEXT_BYTES);
  if (!read.ok()) {
    Log::Warning(TAG, "asset " + Quoted(path) + " cannot be read: " + read.error);
    return std::nullopt;
  }
  return std::move(read.bytes);
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path) {
  std::string file = Locate(path);
  if (file.empty()) {
    if (IsSafePath(path)) Log::Warning(TAG, "prefab " + Quoted(path) + " not found in " + Paths::AssetsFolder());
    return nullptr;
  }
  auto* cache = PrefabCache();
  if (cache) {
    auto it = cache->find(file);
    if (it != cache->end()) return it->second;
  }
  std::optional<std::string> text = LoadText(path);
  if (!text) return nullptr;
  std::shared_ptr<const Prefab> prefab = Prefab::Parse(*text, path);
  if (prefab && cache) cache->emplace(file, prefab);
  return prefab;
}

void Resources::ClearCache() {
  if (auto* cache = PrefabCache()) cache->clear();
}

}  // namespace engine
