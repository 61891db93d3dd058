// LocalNotifications: the stand-in for the phone's local-notification service.
// A notification is scheduled with a delay, a title, a text and icons; it gets an id, is
// kept in <data folder>/notifications.json (written atomically on every change) and so
// survives restarts. When its time (the engine clock's UTC) has come it is "shown": logged
// with its title ("notification shown: <title>") and removed. Due ones are shown when the
// service starts (the first call in a process) and, while the program runs, once a frame by
// the service's own engine system. Cancel one by id or all.
// Limits: main thread only; one process per data folder.
// Depends on: engine core (clock, log, paths), engine prefs (the atomic store).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdk::notifications {

/// What to show and when.
struct NotificationRequest {
  double delaySeconds = 0;                 ///< seconds from now until it is shown (usually 86400 for a reminder)
  std::string title;                       ///< first line
  std::string text;                        ///< body text
  std::string largeIcon = "app_icon";      ///< the app's icon, usually "app_icon"
  std::string smallIcon = "notify_bell";   ///< status-bar icon, usually "notify_bell"
  std::string smallIconColor = "#FF0000";  ///< tint of the small icon, usually red
  bool silent = false;                     ///< no sound or vibration (usually false)
};

/// A scheduled notification as the service keeps it.
struct ScheduledNotification {
  int id = 0;                 ///< given by Schedule, never 0
  double fireUtc = 0;         ///< UTC seconds at which it is shown
  NotificationRequest request;  ///< what was asked for
};

class LocalNotifications {
 public:
  /// File name of the store inside the data folder.
  static constexpr const char* FILE_NAME = "notifications.json";

  /// The process-wide service, created (and started) on first use.
  [[nodiscard]] static LocalNotifications& Default();
  /// Forgets the process-wide service without touching the file (tests: "a restart").
  static void ResetDefault();

  /// A service over <data folder>/notifications.json; shows what is already due.
  LocalNotifications();
  ~LocalNotifications();
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  /// Schedules a notification; returns its id (never 0). A store that cannot be written is
  /// logged as an error; the notification is still shown in this run.
  int Schedule(const NotificationRequest& request);
  /// Cancels one scheduled notification; false when the id is unknown.
  bool Cancel(int id);
  /// Cancels every scheduled notification; returns how many there were.
  int CancelAll();
  /// Scheduled notifications not yet shown, earliest first.
  [[nodiscard]] std::vector<ScheduledNotification> Pending() const;
  /// Shows (logs and removes) every notification whose time has come; returns how many.
  int ShowDue();
  /// Notifications shown by this instance, in the order shown.
  [[nodiscard]] const std::vector<ScheduledNotification>& Shown() const;
  /// The store file.
  [[nodiscard]] std::string FilePath() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sdk::notifications
