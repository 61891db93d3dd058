// LockableLevel: the timed lock of one level button in the main menu.
// Levels of type Locked open one after another, each a day of real time after the previous
// one opened; the countdown is kept in the preferences and runs on while the app is closed,
// and a local notification announces the opening. FreeToPlay levels are always open.
// Stored per level: "<levelId>" (lock state, <= 0 open), "<levelId>_time_to_unlock",
// "<levelId>_is_running"; shared: "LastTimeStamp" (UTC seconds of the last save, kept as
// the decimal text of a 64-bit count so it runs past 2038; an int from older saves is read).
// Stored values of the wrong type or out of range are read as missing or clamped, never
// trusted to open a level, and never touch another level's keys.
// Depends on: engine ui (Button, Text), engine prefs, framework notifications and VR system.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/menu/level_choice.h"
#include "platform/engine/core/component.h"
#include "platform/engine/scene/callback_list.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class LockableLevel : public LevelChoice {
 public:
  ENGINE_COMPONENT(LockableLevel)

  /// How a level opens.
  enum class LevelType : int32_t {
    Locked = 0,      ///< opens by timer
    FreeToPlay = 1,  ///< always open
  };

  /// Text of a locked level that is not counting down.
  static constexpr const char* LOCKED_TEXT = "Locked!";
  /// Text before the countdown.
  static constexpr const char* TIMER_TEXT = "Time Left To Unlock: ";
  /// Seconds from the start of a countdown to the opening (a day).
  static constexpr float UNLOCK_TIMER_VALUE = 86400.0f;
  /// Key suffixes of the stored countdown.
  static constexpr const char* TIME_TO_UNLOCK_SUFFIX = "_time_to_unlock";
  static constexpr const char* IS_RUNNING_SUFFIX = "_is_running";
  /// Key of the time of the last save, shared by all levels.
  static constexpr const char* LAST_TIME_STAMP = "LastTimeStamp";
  /// Latest possible stored time stamp: the last second of the year 9999 (UTC).
  static constexpr int64_t MAX_TIME_STAMP = 253402300799;
  /// Stored lock state of an open level.
  static constexpr float UNLOCKED_VALUE = -1.0f;

  /// Set in the scene (usually Locked).
  LevelType levelType = LevelType::Locked;
  /// Label showing levelName when open.
  engine::Text* levelText = nullptr;
  /// Label showing "Locked!" or the countdown.
  engine::Text* lockedText = nullptr;
  /// The lock symbol.
  engine::GameObject* lockImage = nullptr;
  /// Scene name of the level; also the key of its stored state.
  std::string levelId;
  /// Display name; also sent to analytics by the menu.
  std::string levelName;
  /// Seconds until the level opens (usually 86400); while counting, follows a deadline held in double precision.
  float timeLeft = UNLOCK_TIMER_VALUE;
  /// This level runs and shows the countdown (usually false).
  bool showTimer = false;

  /// Raised with the levelId when a Locked level opens, before its new state is stored.
  static engine::CallbackList<const std::string&>& OnLevelUnlockedEvent();

  /// levelId.
  [[nodiscard]] const std::string& OpensLevel() const override { return levelId; }

  /// The button on the same object, taken when the component is created (null when none).
  [[nodiscard]] engine::Button* LevelButton() const { return levelButton_; }

  /// Shows the level locked, counting down when `showTimer`; opens it instead when the stored state says open.
  void SetLocked(bool showTimer);
  /// Shows the level open; the first time, raises OnLevelUnlockedEvent() (Locked levels) and stores it open.
  void SetUnlocked();
  /// True when the stored state says open (<= 0).
  [[nodiscard]] bool IsUnlocked() const;
  /// Stores the level open and flushes the preferences.
  void UnlockAndSave();
  /// Empties the level label, shows the lock, sets showTimer, reloads the timer and shows the countdown.
  void ShowTimer();

  /// True once the level's countdown has started ("_is_running" is 1; never cleared).
  [[nodiscard]] bool IsRunning() const;
  /// Reads the stored countdown: the stored seconds left minus the time since the last save when running.
  void LoadTimer();
  /// Stores the time of now and timeLeft, and flushes the preferences.
  void SaveTimer();

  /// "h:mm:ss" of `t` seconds (86400 reads "24:00:00", 3725.5 reads "1:02:05").
  [[nodiscard]] static std::string FormatSeconds(double t);
  /// The notification text for a level: its name in double quotes, then " level is unlocked!".
  [[nodiscard]] static std::string UnlockNotificationText(const std::string& levelName);
  /// Schedules the day-ahead reminder that the level named `levelName` opens; returns its id (0 when it failed).
  static int ScheduleUnlockNotification(const std::string& levelName);

  /// The stored lock state of `levelId`: missing, unreadable or not finite reads as 1 (locked).
  [[nodiscard]] static float StoredLockState(const std::string& levelId);
  /// The stored "LastTimeStamp" in whole UTC seconds; empty when missing, unreadable or
  /// impossible (before 1970 or after MAX_TIME_STAMP).
  [[nodiscard]] static std::optional<int64_t> StoredLastTimeStamp();
  /// True when the stored "_is_running" of `levelId` is 1.
  [[nodiscard]] static bool StoredIsRunning(const std::string& levelId);
  /// Seconds left of `levelId`'s countdown as the preferences give them now (a day when nothing is stored).
  [[nodiscard]] static double StoredTimeLeft(const std::string& levelId);
  /// Whole UTC seconds since 1970 now, from the engine's clock, else the system's (truncated).
  [[nodiscard]] static int64_t NowSeconds();


  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  [[nodiscard]] std::string TimeKey() const { return levelId + TIME_TO_UNLOCK_SUFFIX; }
  [[nodiscard]] std::string RunningKey() const { return levelId + IS_RUNNING_SUFFIX; }
  void ShowCountdown();
  void SetButtonInteractable(bool value);
  /// Seconds left as the deadline gives them this frame; sets the deadline when counting starts or timeLeft was set from outside.
  [[nodiscard]] double CountdownLeft();

  engine::Button* levelButton_ = nullptr;
  // While counting, the game time at which the level opens. Each tick derives timeLeft
  // from it: subtracting frame times from a float near a day would round every step to
  // 1/128 s and drift by minutes an hour.
  double deadline_ = 0;
  bool counting_ = false;
  float countedLeft_ = 0;  // timeLeft as the last tick left it
};
