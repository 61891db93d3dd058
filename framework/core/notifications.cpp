#include "framework/core/notifications.h"

#include "framework/core/settings.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/sdk/notifications/local_notifications.h"

namespace Veyra {

namespace {

// What Notifications keeps for one run, held by the engine.
struct NotificationsState final : engine::EngineService {
  bool _initialized = false;
};

NotificationsState& NotificationsStateOf() { return engine::Engine::Current().Service<NotificationsState>(); }

}  // namespace

bool& Notifications::_initialized() { return NotificationsStateOf()._initialized; }


void Notifications::SystemInit(engine::GameObject* sett) {
  // A null object, missing settings or a missing profile each lead to no early start, not to an
  // error.
  Veyra::Settings* settings = sett ? sett->GetComponent<Veyra::Settings>() : nullptr;
  const BuildProfile* profile = settings ? settings->BuildProfile() : nullptr;
  if (profile && profile->initNotificationsOnStart) Initialize();
}

void Notifications::Initialize() {
  _initialized() = true;
  // Starting the service shows (logs) what came due while the program was not running.
  (void)sdk::notifications::LocalNotifications::Default();
}

bool Notifications::IsInitialized() { return _initialized(); }

int Notifications::ScheduleNotification(float time, const std::string& title, const std::string& description) {
  if (!_initialized()) Initialize();
  sdk::notifications::NotificationRequest request;
  request.delaySeconds = time;
  request.title = title;
  request.text = description;
  request.largeIcon = "app_icon";
  request.smallIcon = "notify_bell";
  request.smallIconColor = "#FF0000";
  request.silent = false;
  return sdk::notifications::LocalNotifications::Default().Schedule(request);
}

void Notifications::CancelNotification(int id) {
  if (!_initialized()) Initialize();
  (void)sdk::notifications::LocalNotifications::Default().Cancel(id);
}

void Notifications::CancelAllNotifications() {
  if (!_initialized()) Initialize();
  (void)sdk::notifications::LocalNotifications::Default().CancelAll();
}


void Notifications::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("SystemInit", &Notifications::SystemInit);
}

}  // namespace Veyra
