/*
 * Schedules notifications, keeps them in a prefs store and logs them once their UTC time has come.
 * State holds a pending list, earliest first, that mirrors the store's keys: construction fills it
 * from the store, and Schedule, Cancel, CancelAll and ShowDue change both and then save. ShowDue
 * works from the front of the list, so the sort order must hold after an insertion. The engine
 * system runs ShowDue at frame end, but only for the instance in DefaultSlot; the owner of any
 * other instance has to call ShowDue itself.
 */
#include "platform/sdk/notifications/local_notifications.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/prefs/prefs_store.h"

namespace sdk::notifications {
namespace {

constexpr const char* TAG = "notifications";
// Shares the store with the notifications; it lacks the "n." prefix, so Load passes over it.
constexpr const char* NEXT_ID_KEY = "nextId";
// One notification is kept under "n.<id>.<field>"; "fire" marks that the id exists.
constexpr const char* PREFIX = "n.";
constexpr const char* FIRE_FIELD = ".fire";

LocalNotifications*& DefaultSlot() {
  static LocalNotifications* instance = nullptr;
  return instance;
}

// Falls back to the system clock so that the service also works while no engine exists.
double UtcNow() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->clock().UtcNow() : engine::Clock::SystemUtcNow();
}

std::string Key(int id, const char* field) { return PREFIX + std::to_string(id) + field; }

// Shows what comes due while the program runs.
class NotificationPump final : public engine::EngineSystem {
 public:
  // Reads the slot instead of calling Default, so a frame end never creates a service.
  void OnFrameEnd() override {
    if (LocalNotifications* service = DefaultSlot()) service->ShowDue();
  }
};

}  // namespace

struct LocalNotifications::State {
  std::unique_ptr<engine::PrefsStore> store;
  std::vector<ScheduledNotification> pending;  // earliest first
  std::vector<ScheduledNotification> shown;

  void Load() {
    pending.clear();
    for (const std::string& key : store->Keys()) {
      // Prefix and suffix take 2 + 5 characters, so a key of 7 or fewer has no id between them.
      // "n.12.fire" has 9, which leaves the 2 characters "12" from position 2.
      if (key.rfind(PREFIX, 0) != 0 || key.size() <= 7 || key.compare(key.size() - 5, 5, FIRE_FIELD) != 0) continue;
      const std::string idText = key.substr(2, key.size() - 2 - 5);
      char* end = nullptr;
      const long id = std::strtol(idText.c_str(), &end, 10);
      // Skips a key whose id part is not wholly a number or is not a positive int; "n.12x.fire"
      // stops at the "x".
      if (!end || *end != '\0' || id <= 0 || id > 0x7fffffff) continue;
      ScheduledNotification n;
      n.id = static_cast<int>(id);
      n.fireUtc = std::strtod(store->GetString(key).c_str(), nullptr);
      n.request.title = store->GetString(Key(n.id, ".title"));
      n.request.text = store->GetString(Key(n.id, ".text"));
      // The struct's own default is the fallback, so a missing key leaves the icon as it was.
      n.request.largeIcon = store->GetString(Key(n.id, ".largeIcon"), n.request.largeIcon);
      n.request.smallIcon = store->GetString(Key(n.id, ".smallIcon"), n.request.smallIcon);
      n.request.smallIconColor = store->GetString(Key(n.id, ".smallIconColor"), n.request.smallIconColor);
      n.request.silent = store->GetInt(Key(n.id, ".silent"), 0) != 0;
      pending.push_back(std::move(n));
    }
    Sort();
  }

  // Equal times are ordered by id, so the result does not depend on the order in which the store
  // lists its keys.
  void Sort() {
    std::stable_sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
      return a.fireUtc != b.fireUtc ? a.fireUtc < b.fireUtc : a.id < b.id;
    });
  }

  // Changes the store only; the caller saves. The fields must match those in Load and Remove, or a
  // value is lost on restart or left behind after removal.
  void Put(const ScheduledNotification& n) {
    char fire[40];
    std::snprintf(fire, sizeof fire, "%.3f", n.fireUtc);
    store->SetString(Key(n.id, FIRE_FIELD), fire);
    store->SetString(Key(n.id, ".title"), n.request.title);
    store->SetString(Key(n.id, ".text"), n.request.text);
    store->SetString(Key(n.id, ".largeIcon"), n.request.largeIcon);
    store->SetString(Key(n.id, ".smallIcon"), n.request.smallIcon);
    store->SetString(Key(n.id, ".smallIconColor"), n.request.smallIconColor);
    store->SetInt(Key(n.id, ".silent"), n.request.silent ? 1 : 0);
  }

  void Remove(int id) {
    for (const char* field : {FIRE_FIELD, ".title", ".text", ".largeIcon", ".smallIcon", ".smallIconColor", ".silent"})
      store->DeleteKey(Key(id, field));
  }
};

LocalNotifications& LocalNotifications::Default() {
  LocalNotifications*& slot = DefaultSlot();
  if (!slot) slot = new LocalNotifications();
  // Runs on every call, not just the first, so a service created before the engine gets its
  // frame-end system on a later call.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->System<NotificationPump>();
  return *slot;
}

void LocalNotifications::ResetDefault() {
  LocalNotifications*& slot = DefaultSlot();
  LocalNotifications* old = slot;
  slot = nullptr;
  delete old;
}

LocalNotifications::LocalNotifications() : state_(std::make_unique<State>()) {
  state_->store = std::make_unique<engine::PrefsStore>(engine::Paths::Join(engine::Paths::DataFolder(), FILE_NAME));
  state_->Load();
  if (!state_->pending.empty()) {
    engine::Log::Info(TAG, std::to_string(state_->pending.size()) + " scheduled notification(s) kept from before");
  }
  ShowDue();
}

LocalNotifications::~LocalNotifications() = default;

int LocalNotifications::Schedule(const NotificationRequest& request) {
  State& s = *state_;
  int id = s.store->GetInt(NEXT_ID_KEY, 1);
  if (id <= 0) id = 1;
  // With a stored counter of 5 and pending ids 3 and 8, the new id is 9 and the counter becomes
  // 10.
  for (const auto& n : s.pending) id = std::max(id, n.id + 1);  // never reuse a kept id
  ScheduledNotification n;
  n.id = id;
  n.request = request;
  // A negative delay counts as 0: the notification is due at once, but the next ShowDue shows it,
  // not this call.
  n.fireUtc = UtcNow() + std::max(0.0, request.delaySeconds);
  s.store->SetInt(NEXT_ID_KEY, id == 0x7fffffff ? 1 : id + 1);
  s.Put(n);
  s.store->Save();
  s.pending.push_back(n);
  s.Sort();
  engine::Log::Info(TAG, "scheduled notification " + std::to_string(id) + " \"" + request.title + "\" in " +
                             std::to_string(static_cast<int64_t>(std::max(0.0, request.delaySeconds))) + " s");
  return id;
}

bool LocalNotifications::Cancel(int id) {
  State& s = *state_;
  auto it = std::find_if(s.pending.begin(), s.pending.end(), [id](const auto& n) { return n.id == id; });
  if (it == s.pending.end()) return false;
  s.pending.erase(it);
  s.Remove(id);
  s.store->Save();
  engine::Log::Info(TAG, "cancelled notification " + std::to_string(id));
  return true;
}

int LocalNotifications::CancelAll() {
  State& s = *state_;
  const int count = static_cast<int>(s.pending.size());
  // The ids come from pending, so the store's keys must go before the list is cleared.
  for (const auto& n : s.pending) s.Remove(n.id);
  s.pending.clear();
  s.store->Save();
  engine::Log::Info(TAG, "cancelled all notifications (" + std::to_string(count) + ")");
  return count;
}

std::vector<ScheduledNotification> LocalNotifications::Pending() const { return state_->pending; }

int LocalNotifications::ShowDue() {
  State& s = *state_;
  // This runs every frame, so it leaves before touching the store when the earliest entry is not
  // due.
  if (s.pending.empty() || s.pending.front().fireUtc > UtcNow()) return 0;
  const double now = UtcNow();
  int count = 0;
  while (!s.pending.empty() && s.pending.front().fireUtc <= now) {
    ScheduledNotification n = std::move(s.pending.front());
    s.pending.erase(s.pending.begin());
    s.Remove(n.id);
    engine::Log::Info(TAG, "notification shown: " + n.request.title + (n.request.text.empty() ? "" : " - " + n.request.text));
    s.shown.push_back(std::move(n));
    ++count;
  }
  s.store->Save();
  return count;
}

const std::vector<ScheduledNotification>& LocalNotifications::Shown() const { return state_->shown; }

std::string LocalNotifications::FilePath() const { return state_->store->FilePath(); }

}  // namespace sdk::notifications
