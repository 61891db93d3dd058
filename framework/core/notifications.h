// Notifications: the framework's local-notification service over sdk::notifications
// (schedule with a delay, title and text; cancel one; cancel all). Scheduled notifications are
// kept in the data folder and survive restarts.
// Lives on the "[notifications]" child of the framework root, reached through
// VyApi::Notifications(); the operations are static, so they work before the child exists.
#pragma once
#include <string>

#include "platform/engine/core/component.h"

namespace engine {
class GameObject;
}

namespace Veyra {

class Notifications : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(Notifications)

  /// Message from the framework root: initialises when the build profile's
  /// initNotificationsOnStart is set.
  void SystemInit(engine::GameObject* sett);
  /// Starts the service (shows what is already due) and sets the initialised flag.
  static void Initialize();
  /// True once initialised in this process.
  [[nodiscard]] static bool IsInitialized();
  /// Schedules a notification shown `time` seconds from now with the app's icon and the small
  /// bell tinted red, not silent; initialises when needed. Returns its id (0 when it failed).
  static int ScheduleNotification(float time, const std::string& title, const std::string& description);
  /// Cancels one scheduled notification; initialises when needed.
  static void CancelNotification(int id);
  /// Cancels every scheduled notification of the app; initialises when needed.
  static void CancelAllNotifications();


  void DeclareMessages(engine::MessageTable& table) override;

 private:
  static bool& _initialized();
};

}  // namespace Veyra
