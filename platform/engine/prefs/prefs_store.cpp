#include "platform/engine/prefs/prefs_store.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"

namespace engine {
namespace {

constexpr std::string_view TAG = "prefs";
constexpr std::string_view FORMAT_NAME = "veyra-prefs";
constexpr int FORMAT_VERSION = 1;
// Temporary files are "<file>.tmp-<pid>", so a load can tell a dead writer's leftover
// from the save of a program still running.
constexpr std::string_view TEMP_INFIX = ".tmp-";
constexpr std::string_view DAMAGED_INFIX = ".damaged-";
constexpr int MAX_DAMAGED_COPIES = 10000;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. The JSON writer
// refuses anything else, so it is refused at the door instead of at Save().
bool IsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i < len) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

std::string FolderOf(const std::string& filePath) {
  std::string folder = std::filesystem::path(filePath).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string NameOf(const std::string& filePath) { return std::filesystem::path(filePath).filename().string(); }

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t written = ::write(fd, p, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string& out, int& err) {
  // Non-blocking so that a FIFO in the file's place cannot hang the game at start.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    err = errno;
    return err == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
    ::close(fd);
    return ReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return ReadResult::Failed;
  }
  out.clear();
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return ReadResult::Failed;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ReadResult::Ok;
}

// Renames `path` to the first free "<path>.damaged-<n>"; the name used, or "" (and `err`).
std::string MoveAside(const std::string& path, int& err) {
  err = EEXIST;
  for (int n = 1; n <= MAX_DAMAGED_COPIES; ++n) {
    std::string aside = path + std::string(DAMAGED_INFIX) + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    err = errno;
    if (err == EEXIST) continue;
    if (err != EINVAL && err != ENOSYS) return "";
    // The file system cannot refuse to replace: check by hand (one process per file).
    std::error_code ec;
    if (std::filesystem::exists(aside, ec)) continue;
    if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
    err = errno;
    return "";
  }
  return "";
}

// Removes "<name>.tmp-<pid>" files whose writer is this process or no longer alive.
void RemoveLeftoverTemps(const std::string& filePath) {
  namespace fs = std::filesystem;
  const std::string prefix = NameOf(filePath) + std::string(TEMP_INFIX);
  std::error_code ec;
  fs::directory_iterator it(FolderOf(filePath), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string pidText = name.substr(prefix.size());
    if (pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9) continue;
    pid_t pid = static_cast<pid_t>(std::stol(pidText));
    bool writerAlive = pid != ::getpid() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
    if (writerAlive) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError))
      Log::Debug(TAG, "removed the leftover of an interrupted save: " + it->path().string());
  }
}

}  // namespace

PrefsStore::PrefsStore(std::string filePath) : filePath_(std::move(filePath)) {}

void PrefsStore::EnsureLoadedLocked() const {
  if (!loaded_) LoadLocked();
}

void PrefsStore::LoadLocked() const {
  loaded_ = true;
  // Whatever happens below, the file is only written again after a change: a file that
  // could not be read is left alone rather than replaced by an empty one.
  unsaved_ = false;
  values_.clear();
  RemoveLeftoverTemps(filePath_);

  std::string text;
  int err = 0;
  switch (ReadWholeFile(filePath_, text, err)) {
    case ReadResult::Missing:
      return;  // first run: nothing saved yet
    case ReadResult::Failed:
      Log::Error(TAG, "cannot read preferences file " + filePath_ + ": " + ErrnoText(err) +
                          "; starting with defaults");
      return;
    case ReadResult::Ok:
      break;
  }

  std::map<std::string, Value, std::less<>> loaded;
  std::string problem;
  nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (text.empty()) {
    problem = "empty file";
  } else if (root.is_discarded()) {
    problem = "not valid JSON";
  } else if (!root.is_object()) {
    problem = "not a JSON object";
  } else if (auto f = root.find("format"); f == root.end() || !f->is_string() || f->get<std::string>() != FORMAT_NAME) {
    problem = "no \"format\": \"veyra-prefs\"";
  } else if (auto v = root.find("version"); v == root.end() || !v->is_number_integer() || *v != FORMAT_VERSION) {
    problem = "unknown version";
  } else if (auto values = root.find("values"); values == root.end() || !values->is_object()) {
    problem = "no \"values\" object";
  } else {
    for (const auto& [key, entry] : values->items()) {
      if (!entry.is_object() || entry.size() != 1) {
        problem = "value of \"" + key + "\" is not one typed member";
        break;
      }
      const auto member = entry.begin();
      const std::string& type = member.key();
      const nlohmann::json& item = member.value();
      if (type == "int") {
        if (item.is_number_unsigned() && item.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
          loaded.emplace(key, static_cast<int>(item.get<std::uint64_t>()));
        } else if (item.is_number_integer() && !item.is_number_unsigned() && item.get<std::int64_t>() >= INT_MIN &&
                   item.get<std::int64_t>() <= INT_MAX) {
          loaded.emplace(key, static_cast<int>(item.get<std::int64_t>()));
        } else {
          problem = "\"" + key + "\" is not a 32-bit int";
          break;
        }
      } else if (type == "float") {
        if (item.is_number()) {
          double d = item.get<double>();
          if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
            problem = "\"" + key + "\" is out of float range";
            break;
          }
          loaded.emplace(key, static_cast<float>(d));
        } else if (item == "nan") {
          loaded.emplace(key, std::numeric_limits<float>::quiet_NaN());
        } else if (item == "inf") {
          loaded.emplace(key, std::numeric_limits<float>::infinity());
        } else if (item == "-inf") {
          loaded.emplace(key, -std::numeric_limits<float>::infinity());
        } else {
          problem = "\"" + key + "\" is not a float";
          break;
        }
      } else if (type == "string") {
        if (!item.is_string()) {
          problem = "\"" + key + "\" is not a string";
          break;
        }
        loaded.emplace(key, item.get<std::string>());
      } else {
        problem = "\"" + key + "\" has unknown type \"" + type + "\"";
        break;
      }
    }
  }

  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }
  // Keep the bad file for a person to look at, and let the game start with defaults.
  int asideError = 0;
  std::string aside = MoveAside(filePath_, asideError);
  if (aside.empty()) {
    Log::Warning(TAG, "damaged preferences file " + filePath_ + " (" + problem +
                          "); could not keep it aside (" + ErrnoText(asideError) + "); starting with defaults");
  } else {
    Log::Warning(TAG, "damaged preferences file " + filePath_ + " (" + problem + "); kept aside as " + aside +
                          "; starting with defaults");
  }
}

const PrefsStore::Value* PrefsStore::FindLocked(std::string_view key) const {
  EnsureLoadedLocked();
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void PrefsStore::PutLocked(std::string_view key, Value value) {
  EnsureLoadedLocked();
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
    unsaved_ = true;
    return;
  }
  // Floats compare by bits so that 0.0 -> -0.0 or a new NaN still counts as a change.
  bool same = it->second.index() == value.index() &&
              std::visit(
                  [&](const auto& old) {
                    using T = std::decay_t<decltype(old)>;
                    const T& now = std::get<T>(value);
                    if constexpr (std::is_same_v<T, float>) return std::memcmp(&old, &now, sizeof(float)) == 0;
                    else return old == now;
                  },
                  it->second);
  it->second = std::move(value);
  if (!same) unsaved_ = true;
}

bool PrefsStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  if (!IsValidUtf8(key)) {
    Log::Warning(TAG, "ignored SetInt: the key is not valid UTF-8");
    return false;
  }
  PutLocked(key, value);
  return true;
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(mutex_);
  if (!IsValidUtf8(key)) {
    Log::Warning(TAG, "ignored SetFloat: the key is not valid UTF-8");
    return false;
  }
  PutLocked(key, value);
  return true;
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  if (!IsValidUtf8(key) || !IsValidUtf8(value)) {
    Log::Warning(TAG, "ignored SetString: the key or value is not valid UTF-8");
    return false;
  }
  PutLocked(key, std::string(value));
  return true;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  const Value* v = FindLocked(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  const Value* v = FindLocked(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  const Value* v = FindLocked(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return FindLocked(key) != nullptr;
}

std::optional<PrefsType> PrefsStore::TypeOf(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const Value* v = FindLocked(key);
  if (!v) return std::nullopt;
  if (std::holds_alternative<int>(*v)) return PrefsType::Int;
  if (std::holds_alternative<float>(*v)) return PrefsType::Float;
  return PrefsType::String;
}

std::vector<std::string> PrefsStore::Keys() const {
  std::lock_guard lock(mutex_);
  EnsureLoadedLocked();
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

std::size_t PrefsStore::Count() const {
  std::lock_guard lock(mutex_);
  EnsureLoadedLocked();
  return values_.size();
}

void PrefsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  EnsureLoadedLocked();
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  unsaved_ = true;
}

void PrefsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  EnsureLoadedLocked();
  if (values_.empty()) return;
  values_.clear();
  unsaved_ = true;
}

bool PrefsStore::HasUnsavedChanges() const {
  std::lock_guard lock(mutex_);
  return unsaved_;
}

void PrefsStore::Reload() {
  std::lock_guard lock(mutex_);
  LoadLocked();
}

bool PrefsStore::Save() {
  std::lock_guard lock(mutex_);
  EnsureLoadedLocked();
  if (!unsaved_) return true;
  return SaveLocked();
}

bool PrefsStore::SaveLocked() {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value)) {
      values[key] = {{"int", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no NaN or infinity; spell them. Finite floats go out as doubles, whose
      // shortest text reads back to the very same float.
      if (std::isnan(*f)) values[key] = {{"float", "nan"}};
      else if (std::isinf(*f)) values[key] = {{"float", *f > 0 ? "inf" : "-inf"}};
      else values[key] = {{"float", static_cast<double>(*f)}};
    } else {
      values[key] = {{"string", std::get<std::string>(value)}};
    }
  }
  nlohmann::json root = {{"format", std::string(FORMAT_NAME)}, {"version", FORMAT_VERSION}, {"values", std::move(values)}};
  std::string text;
  try {
    text = root.dump(1) + "\n";
  } catch (const nlohmann::json::exception& e) {  // keys and strings are checked at Set; belt and braces
    Log::Error(TAG, "cannot save preferences file " + filePath_ + ": " + e.what());
    return false;
  }

  const std::string folder = FolderOf(filePath_);
  const std::string temp = filePath_ + std::string(TEMP_INFIX) + std::to_string(::getpid());
  auto fail = [&](const char* step, int err, bool removeTemp) {
    if (removeTemp) ::unlink(temp.c_str());
    Log::Error(TAG, "cannot save preferences file " + filePath_ + " (" + step + "): " + ErrnoText(err) +
                        "; values are kept in memory");
    return false;
  };

  Paths::EnsureFolder(folder);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("create temporary file", errno, false);
  if (!WriteAll(fd, text)) {
    int err = errno;
    ::close(fd);
    return fail("write", err, true);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    return fail("fsync", err, true);
  }
  if (::close(fd) != 0) return fail("close", errno, true);
  if (::rename(temp.c_str(), filePath_.c_str()) != 0) return fail("rename", errno, true);

  // The rename is only durable once the folder's entry is on disk.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || ::fsync(dirFd) != 0) {
    // The new file is in place; only its durability across a power cut is in doubt.
    Log::Warning(TAG, "saved " + filePath_ + " but could not fsync its folder: " + ErrnoText(errno));
  }
  if (dirFd >= 0) ::close(dirFd);
  unsaved_ = false;
  return true;
}

}  // namespace engine
