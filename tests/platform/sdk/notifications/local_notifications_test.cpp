// The local-notification stand-in: scheduling, cancelling, the store across restarts and
// showing what is due.
#include "platform/sdk/notifications/local_notifications.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "tests/support/temp_folder.h"

namespace {

using sdk::notifications::LocalNotifications;
using sdk::notifications::NotificationRequest;

// In seconds, the unit of both the request delay and the engine's UTC clock.
constexpr double DAY = 86400.0;

// Keeps the store in a temporary folder that outlives each engine and service made during a test,
// so a restart can be played through by replacing only those two.
class LocalNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Paths::SetDataFolder(folder.Path());
    engine = std::make_unique<engine::Engine>();
    // A fixed time makes fire times predictable. It is set before a test first asks for the
    // service, which decides what is due against this clock.
    engine->clock().SetUtcNow(1700000000.0);
    // The service is shared through Default, so one left by an earlier test has to go before this
    // test's folder and clock can count.
    LocalNotifications::ResetDefault();
    engine::Log::BeginCapture();
  }
  void TearDown() override {
    // The service goes before the engine it works with, here and in Restart.
    LocalNotifications::ResetDefault();
    engine.reset();
    engine::Log::EndCapture();
  }

  static NotificationRequest Request(double delay, std::string title, std::string text = "") {
    NotificationRequest r;
    r.delaySeconds = delay;
    r.title = std::move(title);
    r.text = std::move(text);
    return r;
  }

  // A new process a while later: a fresh engine whose UTC is `utc`, and a fresh service.
  void Restart(double utc) {
    // The data folder stays as it is, so whatever the new service knows it has read from the
    // store. The clock is set before Default is called again, because that call is enough to show
    // overdue notifications without a frame being run.
    LocalNotifications::ResetDefault();
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine->clock().SetUtcNow(utc);
  }

  engine::testing::TempFolder folder;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(LocalNotificationsTest, ScheduledNotificationsSurviveARestartAndDueOnesAreShownAtStart) {
  LocalNotifications& service = LocalNotifications::Default();
  // The quotation marks inside the text have to come back unchanged from the store after the
  // restart.
  NotificationRequest reminder = Request(DAY, "Veyra Runner", "\"Reef\" level is unlocked!");
  reminder.smallIconColor = "#FF0000";
  const int first = service.Schedule(reminder);
  const int second = service.Schedule(Request(2 * DAY, "Later"));
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  ASSERT_EQ(service.Pending().size(), 2u);
  // The fire time is the current UTC plus the delay, kept as an absolute time, so a restart does
  // not begin the wait anew.
  EXPECT_DOUBLE_EQ(service.Pending()[0].fireUtc, 1700000000.0 + DAY);

  // Half a day later nothing is due yet; both are still kept.
  Restart(1700000000.0 + DAY / 2);
  ASSERT_EQ(LocalNotifications::Default().Pending().size(), 2u);
  EXPECT_EQ(LocalNotifications::Default().Shown().size(), 0u);
  EXPECT_EQ(LocalNotifications::Default().Pending()[0].request.text, "\"Reef\" level is unlocked!");
  // The request did not set a small icon, so this is the default, which must survive the store as
  // well.
  EXPECT_EQ(LocalNotifications::Default().Pending()[0].request.smallIcon, "notify_bell");

  // A day and a bit later the first one is shown at start, with its title in the log.
  Restart(1700000000.0 + DAY + 60);
  // One minute past the first fire time, the second notification still has a day less a minute to
  // go, so exactly one of the two is shown.
  LocalNotifications& later = LocalNotifications::Default();
  ASSERT_EQ(later.Shown().size(), 1u);
  EXPECT_EQ(later.Shown()[0].id, first);
  EXPECT_TRUE(engine::Log::CapturedContains("notification shown: Veyra Runner", engine::LogLevel::Info));
  ASSERT_EQ(later.Pending().size(), 1u);
  EXPECT_EQ(later.Pending()[0].id, second);

  // Shown once only: the next start does not show it again.
  engine::Log::ClearCapture();
  Restart(1700000000.0 + DAY + 120);
  // Shown starts empty in each new service; it lists what this one has shown, not the history from
  // the store.
  EXPECT_EQ(LocalNotifications::Default().Shown().size(), 0u);
  EXPECT_FALSE(engine::Log::CapturedContains("notification shown: Veyra Runner"));

  // A new id never repeats one that is still kept.
  const int third = LocalNotifications::Default().Schedule(Request(10, "Third"));
  // Only the second notification is still kept at this point, and the new id has to lie above it.
  EXPECT_GT(third, second);
}

TEST_F(LocalNotificationsTest, CancelOneAndCancelAllAreKept) {
  LocalNotifications& service = LocalNotifications::Default();
  const int a = service.Schedule(Request(100, "A"));
  const int b = service.Schedule(Request(200, "B"));
  service.Schedule(Request(300, "C"));
  // The middle one is cancelled, so the check after the restart also shows that its neighbours
  // were left in place.
  EXPECT_TRUE(service.Cancel(b));
  EXPECT_FALSE(service.Cancel(b)) << "an id cancels once";
  EXPECT_FALSE(service.Cancel(12345));

  // The same UTC as before means that nothing has come due, so the drop from three to two can only
  // come from the stored cancellation.
  Restart(1700000000.0);
  ASSERT_EQ(LocalNotifications::Default().Pending().size(), 2u);
  EXPECT_EQ(LocalNotifications::Default().Pending()[0].id, a);
  // The result is the number of notifications cancelled.
  EXPECT_EQ(LocalNotifications::Default().CancelAll(), 2);

  // 1000 seconds is past the longest delay of 300, so one that had survived CancelAll would be
  // shown here.
  Restart(1700000000.0 + 1000);
  EXPECT_TRUE(LocalNotifications::Default().Pending().empty());
  EXPECT_TRUE(LocalNotifications::Default().Shown().empty()) << "cancelled ones are never shown";
}

TEST_F(LocalNotificationsTest, NotificationsComingDueWhileRunningAreShownByTheFrames) {
  LocalNotifications& service = LocalNotifications::Default();
  service.Schedule(Request(0.5, "Soon"));
  service.Schedule(Request(-5, "Now"));  // a negative delay counts as none
  // Even a notification that is due at once waits for a frame before it is shown. The other one
  // needs half a second and is not reached yet.
  engine->Step();
  ASSERT_EQ(service.Shown().size(), 1u);
  EXPECT_EQ(service.Shown()[0].request.title, "Now");
  // Moves UTC past the remaining half second without running a second's worth of frames.
  engine->clock().AdvanceUtc(1.0);
  engine->Step();
  ASSERT_EQ(service.Shown().size(), 2u);
  // Shown is in the order of showing: "Soon" was scheduled first but comes second.
  EXPECT_EQ(service.Shown()[1].request.title, "Soon");
  EXPECT_TRUE(service.Pending().empty());
}

TEST_F(LocalNotificationsTest, ADamagedStoreStartsEmptyAndKeepsWorking) {
  // The file has to be in place before the first call to Default, which reads the store.
  engine::testing::WriteFile(folder.File("notifications.json"), "{ not json");
  LocalNotifications& service = LocalNotifications::Default();
  EXPECT_TRUE(service.Pending().empty());
  EXPECT_NE(service.Schedule(Request(60, "Fresh")), 0);
  // Finding the new entry after a restart shows that scheduling replaced the damaged file with a
  // readable one.
  Restart(1700000000.0);
  ASSERT_EQ(LocalNotifications::Default().Pending().size(), 1u);
  EXPECT_EQ(LocalNotifications::Default().Pending()[0].request.title, "Fresh");
}

}  // namespace
