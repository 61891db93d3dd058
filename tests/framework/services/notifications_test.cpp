// Notifications: the framework's facade over the local-notification stand-in.
#include "framework/core/notifications.h"

#include "tests/framework/services/services_fixture.h"

namespace {

using Veyra::Notifications;
using sdk::notifications::LocalNotifications;

class NotificationsTest : public veyra_test::ServicesTest {
 protected:
  // A new process on the same data folder, `seconds` later on the wall clock.
  void Restart(double seconds) {
    const double utc = engine->clock().UtcNow() + seconds;
    LocalNotifications::ResetDefault();
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine->clock().SetUtcNow(utc);
  }
};

TEST_F(NotificationsTest, SchedulingBeforeInitialisationWorksAndInitialises) {
  EXPECT_FALSE(Notifications::IsInitialized());
  // The delay is in seconds, so this reminder fires one day ahead; the last check compares fireUtc
  // with the engine's clock to within one second.
  const int id = Notifications::ScheduleNotification(86400, "Veyra Runner", "\"Reef\" level is unlocked!");
  EXPECT_NE(id, 0);
  EXPECT_TRUE(Notifications::IsInitialized());
  const auto pending = LocalNotifications::Default().Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].id, id);
  EXPECT_EQ(pending[0].request.text, "\"Reef\" level is unlocked!");
  EXPECT_EQ(pending[0].request.largeIcon, "app_icon");
  EXPECT_EQ(pending[0].request.smallIcon, "notify_bell");
  EXPECT_EQ(pending[0].request.smallIconColor, "#FF0000");
  EXPECT_FALSE(pending[0].request.silent);
  EXPECT_NEAR(pending[0].fireUtc - engine->clock().UtcNow(), 86400, 1);
}

TEST_F(NotificationsTest, ALevelReminderSurvivesARestartAndIsLoggedAtTheStartAfterItIsDue) {
  Notifications::ScheduleNotification(86400, "Veyra Runner", "\"Reef\" level is unlocked!");
  // Due after three days. A restart at one day and five seconds therefore falls between the two
  // reminders: the first is shown, the second stays pending.
  Notifications::ScheduleNotification(3 * 86400, "Veyra Runner later", "\"Abyss\" level is unlocked!");

  // The next day the profile starts the service at start-up, and the due one is logged.
  Restart(86400 + 5);
  StartRoot(R"("initNotificationsOnStart": true)");
  EXPECT_TRUE(Notifications::IsInitialized());
  EXPECT_TRUE(LogHas("I [notifications] notification shown: Veyra Runner - \"Reef\" level is unlocked!"));
  ASSERT_EQ(LocalNotifications::Default().Pending().size(), 1u);
  EXPECT_EQ(LocalNotifications::Default().Pending()[0].request.title, "Veyra Runner later");
}

TEST_F(NotificationsTest, ProfileWithoutStartInitialisationLeavesTheServiceAlone) {
  // No profile fields are given, so the start-up flag used in the previous test is not set. The
  // component still exists on its own object, but nothing has initialised the service.
  StartRoot();
  EXPECT_NE(Veyra::VyApi::Notifications(), nullptr);
  EXPECT_EQ(Veyra::VyApi::Notifications()->gameObject()->name, "[notifications]");
  EXPECT_FALSE(Notifications::IsInitialized());
}

TEST_F(NotificationsTest, CancelOneAndCancelAllReachTheStore) {
  const int a = Notifications::ScheduleNotification(100, "A", "a");
  Notifications::ScheduleNotification(200, "B", "b");
  Notifications::CancelNotification(a);
  ASSERT_EQ(LocalNotifications::Default().Pending().size(), 1u);
  EXPECT_EQ(LocalNotifications::Default().Pending()[0].request.title, "B");

  // Ten seconds is well short of B's 200, so B must still be pending when the store is read again.
  Restart(10);
  EXPECT_EQ(LocalNotifications::Default().Pending().size(), 1u) << "what is left is kept";
  Notifications::CancelAllNotifications();
  EXPECT_TRUE(Notifications::IsInitialized());
  // By now B's 200 seconds are long over. An empty store alone would not tell a cancelled
  // notification from a shown one, so the log is checked as well.
  Restart(1000);
  EXPECT_TRUE(LocalNotifications::Default().Pending().empty());
  EXPECT_FALSE(LogHas("notification shown"));
}

}  // namespace
