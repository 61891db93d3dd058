#include "game/menu/lockable_level.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/core/notifications.h"
#include "framework/core/vy_api.h"
#include "framework/vr/vr_system.h"
#include "game/game_info.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"

using engine::PlayerPrefs;

namespace {

// What LockableLevel keeps for one run, held by the engine.
struct LockableLevelState final : engine::EngineService {
  engine::CallbackList<const std::string&> OnLevelUnlockedEvent{};
};

LockableLevelState& LockableLevelStateOf() { return engine::Engine::Current().Service<LockableLevelState>(); }

}  // namespace

engine::CallbackList<const std::string&>& LockableLevel::OnLevelUnlockedEvent() { return LockableLevelStateOf().OnLevelUnlockedEvent; }


namespace {

constexpr const char* TAG = "game";

// A stored number in whatever form an older build or a hand edit left it: a float, an int or
// a numeric string. Anything else, and NaN or infinity, reads as missing. The type the key is
// written with is asked first: asking for another type logs a warning about the value.
enum class Stored { Float, Int };

std::optional<double> ReadNumber(const std::string& key, Stored written = Stored::Float) {
  if (!PlayerPrefs::HasKey(key)) return std::nullopt;
  const auto asFloat = [&key]() -> std::optional<double> {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float f = PlayerPrefs::GetFloat(key, nan);
    if (std::isnan(f)) return std::nullopt;
    return std::isfinite(f) ? std::optional<double>(f) : std::optional<double>(std::nan(""));
  };
  // Two different defaults tell a stored int from a value of another type.
  const auto asInt = [&key]() -> std::optional<double> {
    const int i0 = PlayerPrefs::GetInt(key, 0);
    if (i0 == PlayerPrefs::GetInt(key, 1)) return static_cast<double>(i0);
    return std::nullopt;
  };
  std::optional<double> v = written == Stored::Float ? asFloat() : asInt();
  if (!v) v = written == Stored::Float ? asInt() : asFloat();
  if (v) return std::isnan(*v) ? std::nullopt : v;
  const std::string s = PlayerPrefs::GetString(key, "");
  double d = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, d);
  if (ec == std::errc() && ptr == end && std::isfinite(d)) return d;
  engine::Log::Warning(TAG, "stored \"" + key + "\" is not a number: read as missing");
  return std::nullopt;
}

// "{0:00}": at least two digits, a minus sign in front of negative values.
std::string TwoDigits(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02lld", v < 0 ? "-" : "", static_cast<long long>(v < 0 ? -v : v));
  return buf;
}

}  // namespace

// ---- Stored state ----

float LockableLevel::StoredLockState(const std::string& levelId) {
  const std::optional<double> v = ReadNumber(levelId);
  return v ? static_cast<float>(*v) : 1.0f;
}

std::optional<int64_t> LockableLevel::StoredLastTimeStamp() {
  if (!PlayerPrefs::HasKey(LAST_TIME_STAMP)) return std::nullopt;
  // A save is made after 1970 and before the year 10000: anything else was edited in and
  // reads as missing (it could neither open a level nor overflow the elapsed time).
  auto possible = [](int64_t t) -> std::optional<int64_t> {
    if (t < 0 || t > MAX_TIME_STAMP) return std::nullopt;
    return t;
  };
  // Written as a decimal string of the 64-bit count; older saves hold an int.
  const std::string s = PlayerPrefs::GetString(LAST_TIME_STAMP, "");
  if (!s.empty()) {
    int64_t t = 0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, t);
    if (ec == std::errc() && ptr == end) return possible(t);
  }
  const std::optional<double> v = ReadNumber(LAST_TIME_STAMP, Stored::Int);
  if (v && std::fabs(*v) < 9.0e15) return possible(static_cast<int64_t>(*v));
  return std::nullopt;
}

int64_t LockableLevel::NowSeconds() {
  // Without an engine (the program's level listing) the system's wall clock answers.
  const engine::Engine* e = engine::Engine::CurrentOrNull();
  const double utc = e ? e->clock().UtcNow() : engine::Clock::SystemUtcNow();
  return static_cast<int64_t>(std::trunc(utc));
}

bool LockableLevel::IsUnlocked() const { return StoredLockState(levelId) <= 0.0f; }

bool LockableLevel::IsRunning() const { return StoredIsRunning(levelId); }

bool LockableLevel::StoredIsRunning(const std::string& levelId) {
  const std::optional<double> v = ReadNumber(levelId + IS_RUNNING_SUFFIX, Stored::Int);
  return v && *v == 1.0;
}

void LockableLevel::UnlockAndSave() {
  (void)PlayerPrefs::SetFloat(levelId, UNLOCKED_VALUE);
  (void)PlayerPrefs::Save();
}

double LockableLevel::StoredTimeLeft(const std::string& levelId) {
  double elapsed = 0;
  if (StoredIsRunning(levelId)) {
    const int64_t now = NowSeconds();
    // In doubles: no pair of 64-bit counts overflows (a whole-second error past 2^53 s is moot).
    elapsed = static_cast<double>(now) - static_cast<double>(StoredLastTimeStamp().value_or(now));
  }
  double stored = ReadNumber(levelId + TIME_TO_UNLOCK_SUFFIX).value_or(UNLOCK_TIMER_VALUE);
  // A countdown never starts above a day: an edited value cannot lock a level for longer.
  if (stored > UNLOCK_TIMER_VALUE) stored = UNLOCK_TIMER_VALUE;
  double left = stored - elapsed;
  // A wall clock set back lengthens the wait (the clock is trusted), but by at most a day,
  // so a clock set years back does not lock the level for years.
  if (left > UNLOCK_TIMER_VALUE) left = UNLOCK_TIMER_VALUE;
  return left;
}

void LockableLevel::LoadTimer() {
  timeLeft = static_cast<float>(StoredTimeLeft(levelId));
  counting_ = false;  // the next tick counts on from the stored time
  // Back in focus after hours away: show the new time at once, not on the next tick.
  if (showTimer) ShowCountdown();
}

void LockableLevel::SaveTimer() {
  (void)PlayerPrefs::SetString(LAST_TIME_STAMP, std::to_string(NowSeconds()));
  // A counting level stores the time its deadline gives, not the float it last showed.
  const engine::Engine* e = engine::Engine::CurrentOrNull();
  const bool ticking = e && showTimer && counting_ && timeLeft == countedLeft_;
  const double left = ticking ? deadline_ - e->clock().Time() : timeLeft;
  (void)PlayerPrefs::SetFloat(TimeKey(), static_cast<float>(left));
  (void)PlayerPrefs::Save();
}

// ---- Texts ----

std::string LockableLevel::FormatSeconds(double t) {
  if (!std::isfinite(t)) t = 0;
  // Far beyond any countdown; keeps the integer conversions defined.
  if (std::fabs(t) > 1.0e12) t = std::copysign(1.0e12, t);
  const int64_t m = static_cast<int64_t>(std::floor(t / 60));
  const int64_t h = static_cast<int64_t>(std::floor(static_cast<double>(m) / 60));
  const int64_t s = static_cast<int64_t>(std::floor(t - 60.0 * static_cast<double>(m)));
  return std::to_string(h) + ":" + TwoDigits(m % 60) + ":" + TwoDigits(s);
}

std::string LockableLevel::UnlockNotificationText(const std::string& levelName) {
  return "\"" + levelName + "\" level is unlocked!";
}

int LockableLevel::ScheduleUnlockNotification(const std::string& levelName) {
  return Veyra::Notifications::ScheduleNotification(UNLOCK_TIMER_VALUE, GameInfo::PRODUCT_NAME,
                                                    UnlockNotificationText(levelName));
}

// ---- Display ----

void LockableLevel::SetButtonInteractable(bool value) {
  if (levelButton_) levelButton_->set_interactable(value);
}

void LockableLevel::ShowCountdown() {
  if (!lockedText) return;
  // The last frame of a countdown shows 0:00:00, not a negative time.
  lockedText->text = std::string(TIMER_TEXT) + FormatSeconds(timeLeft > 0 ? timeLeft : 0);
}

void LockableLevel::SetLocked(bool showTimerArg) {
  showTimer = showTimerArg;
  if (IsUnlocked()) {
    SetUnlocked();
    return;
  }
  if (lockImage) lockImage->SetActive(true);
  // Before the framework is up there is no VR system, so no VR mode.
  Veyra::VRSystem* vr = Veyra::VyApi::IsInitDone() ? Veyra::VyApi::VR() : nullptr;
  if (vr && vr->IsVREnabled()) SetButtonInteractable(false);
  if (!showTimer) {
    if (lockedText) {
      lockedText->text = LOCKED_TEXT;
      lockedText->alignment = engine::TextAnchor::MiddleCenter;
    }
    return;
  }
  if (lockedText) lockedText->alignment = engine::TextAnchor::MiddleLeft;
  ShowCountdown();
  if (!IsRunning()) {
    (void)PlayerPrefs::SetInt(RunningKey(), 1);
    (void)ScheduleUnlockNotification(levelName);
  }
}

void LockableLevel::SetUnlocked() {
  if (lockImage) lockImage->SetActive(false);
  if (levelText) {
    levelText->gameObject()->SetActive(true);
    levelText->text = levelName;
  }
  SetButtonInteractable(true);
  // An open level counts no more: its label would otherwise tick on below zero.
  showTimer = false;
  if (IsUnlocked()) return;
  if (levelType == LevelType::Locked && OnLevelUnlockedEvent().size() > 0) OnLevelUnlockedEvent().Invoke(levelId);
  UnlockAndSave();
}

void LockableLevel::ShowTimer() {
  if (levelText) levelText->text.clear();
  if (lockImage) lockImage->SetActive(true);
  showTimer = true;
  LoadTimer();
  if (lockedText) lockedText->alignment = engine::TextAnchor::MiddleLeft;
  ShowCountdown();
}

// ---- Lifecycle ----

void LockableLevel::Awake() { levelButton_ = GetComponent<engine::Button>(); }

void LockableLevel::OnEnable() { LoadTimer(); }

void LockableLevel::OnDisable() { SaveTimer(); }

void LockableLevel::OnApplicationFocus(bool focused) {
  if (focused)
    LoadTimer();
  else
    SaveTimer();
}

double LockableLevel::CountdownLeft() {
  const engine::Clock& clock = engine::Engine::Current().clock();
  const double now = clock.Time();
  // Counting starts, or the scene or a caller set timeLeft: the deadline follows it, and
  // this frame's time still counts, as every later frame's does.
  if (!counting_ || timeLeft != countedLeft_) {
    deadline_ = now - clock.DeltaTime() + timeLeft;
    counting_ = true;
  }
  return deadline_ - now;
}

void LockableLevel::Update() {
  if (!showTimer) {
    counting_ = false;
    return;
  }
  timeLeft = static_cast<float>(CountdownLeft());
  countedLeft_ = timeLeft;
  ShowCountdown();
  if (timeLeft <= 0) SetUnlocked();
}

void LockableLevel::VisitFields(engine::FieldVisitor& v) {
  v.Field("levelType", levelType, {"Locked", "FreeToPlay"});
  v.Field("levelText", levelText);
  v.Field("lockedText", lockedText);
  v.Field("lockImage", lockImage);
  v.Field("levelId", levelId);
  v.Field("levelName", levelName);
  v.Field("timeLeft", timeLeft);
  v.Field("showTimer", showTimer);
}

