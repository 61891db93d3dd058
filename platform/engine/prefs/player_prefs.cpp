#include "platform/engine/prefs/player_prefs.h"

#include <memory>
#include <mutex>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/prefs/prefs_store.h"

namespace engine {
namespace {

struct FacadeState {
  std::mutex mutex;
  std::string chosenFile;  // empty: the data folder's prefs.json
  PrefsAccess access = PrefsAccess::ReadWrite;
  std::unique_ptr<PrefsStore> store;
  bool lent = false;  // (the process's) its store and choice are an engine's for now
};

// The preferences used while no engine runs (a program's start and end, tests between
// runs). The first engine made while they are not lent takes them over for its life and
// gives them back when it ends, so one engine after another sees one store, unsaved values
// included; an engine made beside it starts its own store on the same choice of file (and
// may choose another with UseFile while it is entered).
FacadeState& ProcessPrefs() {
  static FacadeState state;
  return state;
}

struct EnginePrefs final : EngineService {
  FacadeState state;
  bool borrowed = false;
  EnginePrefs() {
    FacadeState& p = ProcessPrefs();
    std::lock_guard lock(p.mutex);
    state.chosenFile = p.chosenFile;
    state.access = p.access;
    if (!p.lent) {
      state.store = std::move(p.store);
      p.lent = borrowed = true;
    }
  }
  ~EnginePrefs() override {
    if (!borrowed) return;
    FacadeState& p = ProcessPrefs();
    std::lock_guard lock(p.mutex);
    p.store = std::move(state.store);
    p.chosenFile = state.chosenFile;
    p.access = state.access;
    p.lent = false;
  }
};

// The running engine's preferences, else the process's.
FacadeState& State() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Service<EnginePrefs>().state : ProcessPrefs();
}

// The caller must hold the mutex, since chosenFile may change under UseFile or Reset.
std::string FilePathLocked(const FacadeState& s) {
  return s.chosenFile.empty() ? Paths::Join(Paths::DataFolder(), "prefs.json") : s.chosenFile;
}

// Runs `action` on the store, creating it on first use (the store reads its file lazily).
template <typename Action>
auto WithStore(Action&& action) {
  FacadeState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.store) s.store = std::make_unique<PrefsStore>(FilePathLocked(s), s.access);
  return action(*s.store);
}

}  // namespace

bool PlayerPrefs::SetInt(std::string_view key, int value) {
  return WithStore([&](PrefsStore& p) { return p.SetInt(key, value); });
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return WithStore([&](PrefsStore& p) { return p.GetInt(key, defaultValue); });
}
bool PlayerPrefs::SetFloat(std::string_view key, float value) {
  return WithStore([&](PrefsStore& p) { return p.SetFloat(key, value); });
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return WithStore([&](PrefsStore& p) { return p.GetFloat(key, defaultValue); });
}
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  return WithStore([&](PrefsStore& p) { return p.SetString(key, value); });
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return WithStore([&](PrefsStore& p) { return p.GetString(key, defaultValue); });
}
bool PlayerPrefs::HasKey(std::string_view key) {
  return WithStore([&](PrefsStore& p) { return p.HasKey(key); });
}
void PlayerPrefs::DeleteKey(std::string_view key) {
  WithStore([&](PrefsStore& p) { p.DeleteKey(key); });
}
void PlayerPrefs::DeleteAll() {
  WithStore([](PrefsStore& p) { p.DeleteAll(); });
}
bool PlayerPrefs::Save() {
  // A save that reports success still counts as failed while the store has a problem recorded.
  return WithStore([](PrefsStore& p) { return p.Save() && p.Problem() == PrefsProblem::None; });
}
PrefsProblem PlayerPrefs::Problem() {
  return WithStore([](PrefsStore& p) { return p.Problem(); });
}
std::string PlayerPrefs::ProblemText() {
  return WithStore([](PrefsStore& p) { return p.ProblemText(); });
}
bool PlayerPrefs::HasUnsavedChanges() {
  FacadeState& s = State();
  std::lock_guard lock(s.mutex);
  // Skips WithStore so that asking does not create a store; without one nothing can be unsaved.
  return s.store && s.store->HasUnsavedChanges();
}

namespace {
void UseFileWith(const std::string& path, PrefsAccess access) {
  FacadeState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.store && s.store->HasUnsavedChanges())
    Log::Warning("prefs", "switching to " + path + " drops unsaved values of " + s.store->FilePath());
  s.store.reset();
  s.chosenFile = path;
  s.access = access;
}
}  // namespace

void PlayerPrefs::UseFile(const std::string& path) { UseFileWith(path, PrefsAccess::ReadWrite); }

void PlayerPrefs::UseFileReadOnly(const std::string& path) { UseFileWith(path, PrefsAccess::ReadOnly); }

std::string PlayerPrefs::FilePath() {
  FacadeState& s = State();
  std::lock_guard lock(s.mutex);
  // An open store reports its own path; otherwise this is the path the next store would get, and
  // none is created.
  return s.store ? s.store->FilePath() : FilePathLocked(s);
}

void PlayerPrefs::Reset() {
  FacadeState& s = State();
  std::lock_guard lock(s.mutex);
  s.store.reset();
  s.chosenFile.clear();
  s.access = PrefsAccess::ReadWrite;
}

}  // namespace engine
