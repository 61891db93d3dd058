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

#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/io/text_excerpt.h"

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

// A key or value as a message quotes it: short, escaped.
std::string Quoted(std::string_view text) { return "\"" + Excerpt(text, 40) + "\""; }

// "an int", "a float", "a string": the type a value holds, for messages.
const char* TypeName(const std::variant<int, float, std::string>& value) {
  static constexpr const char* NAMES[] = {"an int", "a float", "a string"};
  return NAMES[value.index()];
}

// "a float (5)": the type and the value, for a message that says it is not read or is replaced.
std::string Described(const std::variant<int, float, std::string>& value) {
  std::string text;
  if (const int* i = std::get_if<int>(&value)) {
    text = std::to_string(*i);
  } else if (const float* f = std::get_if<float>(&value)) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *f).ptr;
    text.assign(buffer, end);
  } else {
    text = Quoted(std::get<std::string>(value));
  }
  return std::string(TypeName(value)) + " (" + text + ")";
}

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

PrefsStore::PrefsStore(std::string filePath, std::size_t maxFileBytes)
    : filePath_(std::move(filePath)), maxFileBytes_(maxFileBytes) {}

PrefsStore::PrefsStore(std::string filePath, PrefsAccess access, std::size_t maxFileBytes)
    : filePath_(std::move(filePath)), access_(access), maxFileBytes_(maxFileBytes) {}

void PrefsStore::EnsureLoadedLocked() const {
  if (!loaded_) LoadLocked();
}

void PrefsStore::LoadLocked() const {
  loaded_ = true;
  // Whatever happens below, the file is only written again after a change: a file that
  // could not be read is kept aside or refused before anything replaces it.
  unsaved_ = false;
  values_.clear();
  typeWarned_.clear();
  refused_.clear();
  if (access_ == PrefsAccess::ReadWrite) RemoveLeftoverTemps(filePath_);

  // Read with a limit and never from a FIFO or device, so a bad file costs neither a hang
  // nor gigabytes of memory.
  FileReadResult read = ReadRegularFile(filePath_, maxFileBytes_);
  switch (read.status) {
    case FileReadStatus::Ok:
      break;
    case FileReadStatus::Missing:
      return;  // first run: nothing saved yet
    case FileReadStatus::NotRegular:
    case FileReadStatus::TooLarge:
      // Never preferences we could read: out of the way, so the game can save again.
      KeepAsideLocked(read.error, "cannot read preferences file");
      return;
    case FileReadStatus::Unreadable:
      // Permissions or an I/O error: the file itself may be whole, so it stays where it is
      // to be read once the cause is mended.
      RefuseLocked(read.error);
      return;
  }
  const std::string& text = read.bytes;

  std::map<std::string, Value, std::less<>> loaded;
  std::string problem;
  nlohmann::json root;
  std::string parseError;
  JsonReadOptions options = DefaultJsonReadOptions();
  options.rejectDuplicateKeys = true;  // the library would keep one of two "values" silently
  if (text.empty()) {
    problem = "empty file";
  } else if (!ParseJson(text, root, parseError, options)) {
    problem = parseError;  // names the cause: syntax, a key twice, nesting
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
        problem = "value of " + Quoted(key) + " is not one typed member";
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
          problem = Quoted(key) + " is not a 32-bit int";
          break;
        }
      } else if (type == "float") {
        if (item.is_number()) {
          double d = item.get<double>();
          if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
            problem = Quoted(key) + " is out of float range";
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
          problem = Quoted(key) + " is not a float";
          break;
        }
      } else if (type == "string") {
        if (!item.is_string()) {
          problem = Quoted(key) + " is not a string";
          break;
        }
        loaded.emplace(key, item.get<std::string>());
      } else {
        problem = Quoted(key) + " has unknown type " + Quoted(type);
        break;
      }
    }
  }

  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }
  // Keep the bad file for a person to look at, and let the game start with defaults.
  KeepAsideLocked(problem, "damaged preferences file");
}

void PrefsStore::KeepAsideLocked(const std::string& cause, const char* what) const {
  if (access_ == PrefsAccess::ReadOnly) {
    // Only reading: the file stays as it is for a program that may write to deal with.
    refused_ = cause;
    Log::Warning(TAG, std::string(what) + " " + filePath_ + " (" + cause + "); reading it as empty and leaving it as it is");
    return;
  }
  int asideError = 0;
  const std::string aside = MoveAside(filePath_, asideError);
  if (aside.empty()) {
    RefuseLocked(cause + "; could not keep it aside: " + ErrnoText(asideError));
    return;
  }
  keptAside_ = std::string(what) + " " + filePath_ + " (" + cause + "); kept aside as " + aside +
               "; starting with defaults";
  Log::Warning(TAG, keptAside_);
}

void PrefsStore::RefuseLocked(const std::string& cause) const {
  refused_ = cause;
  Log::Error(TAG, "cannot read preferences file " + filePath_ + " (" + cause +
                      "); it is left in place and not saved over; starting with defaults");
}

const PrefsStore::Value* PrefsStore::FindLocked(std::string_view key) const {
  EnsureLoadedLocked();
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

template <typename T>
const T* PrefsStore::FindTypedLocked(std::string_view key, const char* typeName) const {
  const Value* v = FindLocked(key);
  if (!v) return nullptr;
  if (const T* typed = std::get_if<T>(v)) return typed;
  // The caller gets its default; a later set would replace the value, so say what it holds.
  if (typeWarned_.emplace(key).second)
    Log::Warning(TAG, Quoted(key) + " holds " + Described(*v) + ", read as " + typeName + ": giving the default");
  return nullptr;
}

void PrefsStore::PutLocked(std::string_view key, Value value) {
  EnsureLoadedLocked();
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
    unsaved_ = true;
    return;
  }
  if (it->second.index() != value.index()) {
    Log::Warning(TAG, Quoted(key) + " now holds " + TypeName(value) + "; this replaces " + Described(it->second));
    if (auto warned = typeWarned_.find(key); warned != typeWarned_.end()) typeWarned_.erase(warned);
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
  const int* i = FindTypedLocked<int>(key, "an int");
  return i ? *i : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  const float* f = FindTypedLocked<float>(key, "a float");
  return f ? *f : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  const std::string* s = FindTypedLocked<std::string>(key, "a string");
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
  if (!refused_.empty()) {
    Log::Error(TAG, "not saving preferences file " + filePath_ + ": it could not be read (" + refused_ +
                        ") and is never saved over; values are kept in memory");
    return false;
  }
  if (!unsaved_) return true;
  if (access_ == PrefsAccess::ReadOnly) {
    Log::Error(TAG, "not saving preferences file " + filePath_ + ": it is open read-only; values are kept in memory");
    return false;
  }
  return SaveLocked();
}

PrefsProblem PrefsStore::Problem() const {
  std::lock_guard lock(mutex_);
  EnsureLoadedLocked();
  if (!saveFailed_.empty()) return PrefsProblem::SaveFailed;
  if (!refused_.empty()) return PrefsProblem::SaveRefused;
  if (!keptAside_.empty()) return PrefsProblem::KeptAside;
  return PrefsProblem::None;
}

std::string PrefsStore::ProblemText() const {
  std::lock_guard lock(mutex_);
  EnsureLoadedLocked();
  if (!saveFailed_.empty()) return saveFailed_;
  if (!refused_.empty())
    return "preferences file " + filePath_ + " could not be read (" + refused_ + "); it is left in place and not saved over";
  return keptAside_;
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
  const std::string folder = FolderOf(filePath_);
  const std::string temp = filePath_ + std::string(TEMP_INFIX) + std::to_string(::getpid());
  auto failWith = [&](const std::string& why) {
    saveFailed_ = "cannot save preferences file " + filePath_ + " " + why;
    Log::Error(TAG, saveFailed_ + "; values are kept in memory");
    return false;
  };
  auto fail = [&](const char* step, int err, bool removeTemp) {
    if (removeTemp) ::unlink(temp.c_str());
    return failWith("(" + std::string(step) + "): " + ErrnoText(err));
  };
  try {
    text = root.dump(1) + "\n";
  } catch (const nlohmann::json::exception& e) {  // keys and strings are checked at Set; belt and braces
    return failWith(std::string("(format): ") + e.what());
  }
  // A file the next start would refuse to read must not replace a good one.
  if (text.size() > maxFileBytes_)
    return failWith("(size): " + std::to_string(text.size()) + " bytes, more than the limit of " +
                    std::to_string(maxFileBytes_));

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
  saveFailed_.clear();
  return true;
}

}  // namespace engine
