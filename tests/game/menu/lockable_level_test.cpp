// LockableLevel: the day-long lock chain across restarts on a moved wall clock, the
// countdown text, free levels, the unlock event and reminder, and damaged stored values.
#include "game/menu/lockable_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/game_components.h"
#include "game/menu/level_chain.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/scene_builder.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/sdk/notifications/local_notifications.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/support/scene_ref.h"

namespace {

using engine::PlayerPrefs;
using sdk::notifications::LocalNotifications;

constexpr double T0 = 1.8e9;  // 2027, a whole second
constexpr double HOUR = 3600;
constexpr double DAY = 86400;

struct LevelSpec {
  const char* id;
  const char* name;
  LockableLevel::LevelType type = LockableLevel::LevelType::Locked;
};

class LockableLevelTest : public veyra_test::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    LocalNotifications::ResetDefault();
    RegisterGameComponents();
    engine->clock().SetUtcNow(T0);
  }
  void TearDown() override {
    levels.clear();
    FrameworkTest::TearDown();
    LocalNotifications::ResetDefault();
  }

  /// A new process at wall-clock time `utc`: the old menu saves as its scene goes away.
  void RestartAt(double utc) {
    levels.clear();
    unlocked.clear();
    Restart();
    LocalNotifications::ResetDefault();
    engine->clock().SetUtcNow(utc);
  }

  /// A level button as the menu scene holds it: button, labels and lock symbol.
  LockableLevel* MakeLevel(const LevelSpec& spec) {
    engine::GameObject* go = engine::GameObject::Create(spec.id);
    go->SetActive(false);
    go->AddComponent<engine::Button>();
    auto* level = go->AddComponent<LockableLevel>();
    level->levelId = spec.id;
    level->levelName = spec.name;
    level->levelType = spec.type;
    engine::GameObject* label = engine::GameObject::Create("LevelText");
    label->transform()->SetParent(go->transform());
    level->levelText = label->AddComponent<engine::Text>();
    engine::GameObject* lock = engine::GameObject::Create("Lock");
    lock->transform()->SetParent(go->transform());
    level->lockImage = lock;
    engine::GameObject* lockedLabel = engine::GameObject::Create("LockedText");
    lockedLabel->transform()->SetParent(lock->transform());
    level->lockedText = lockedLabel->AddComponent<engine::Text>();
    go->SetActive(true);
    return level;
  }

  /// The menu's start: builds the buttons, opens open and free levels, counts down the
  /// first locked one, and follows the chain on each opening.
  void OpenMenu(const std::vector<LevelSpec>& specs) {
    levels.clear();
    for (const LevelSpec& s : specs) levels.push_back(MakeLevel(s));
    LockableLevel::OnLevelUnlockedEvent().Add([this](const std::string& id) {
      unlocked.push_back(id);
      (void)LevelChain::OnLevelUnlocked(Levels(), id);
    });
    bool firstLocked = true;
    for (LockableLevel* l : levels) {
      if (l->levelType == LockableLevel::LevelType::Locked && !l->IsUnlocked()) {
        l->SetLocked(firstLocked);
        firstLocked = false;
      } else {
        l->SetUnlocked();
      }
    }
  }

  static std::vector<LevelSpec> ThreeLocked() {
    return {{"reef", "Coral Reef"}, {"wreck", "Ship Wreck"}, {"trench", "Deep Trench"}};
  }
  static std::vector<sdk::notifications::ScheduledNotification> Pending() {
    return LocalNotifications::Default().Pending();
  }
  /// The level buttons as the menu lists them.
  [[nodiscard]] std::vector<LockableLevel*> Levels() const { return {levels.begin(), levels.end()}; }
  static std::string Countdown(const LockableLevel* l) { return l->lockedText->text; }
  static bool Locked(const LockableLevel* l) { return l->lockImage->activeSelf(); }

  std::vector<veyra_test::SceneRef<LockableLevel>> levels;
  std::vector<std::string> unlocked;
};

TEST(LockableLevelText, FormatSecondsGivesHoursMinutesSeconds) {
  const std::vector<std::pair<double, std::string>> cases = {
      {86400, "24:00:00"}, {3725.5, "1:02:05"}, {86399.99, "23:59:59"}, {3600, "1:00:00"},
      {59.9, "0:00:59"},   {0, "0:00:00"},      {std::nan(""), "0:00:00"}};
  for (const auto& [t, text] : cases) EXPECT_EQ(LockableLevel::FormatSeconds(t), text) << t;
  EXPECT_EQ(LockableLevel::UnlockNotificationText("Coral Reef"), "\"Coral Reef\" level is unlocked!");
}

TEST_F(LockableLevelTest, FirstRunCountsDownTheFirstLockedLevelOnly) {
  OpenMenu(ThreeLocked());
  EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 24:00:00");
  EXPECT_EQ(levels[0]->lockedText->alignment, engine::TextAnchor::MiddleLeft);
  EXPECT_TRUE(levels[0]->showTimer);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(Countdown(levels[i]), "Locked!");
    EXPECT_EQ(levels[i]->lockedText->alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_FALSE(levels[i]->showTimer);
    EXPECT_EQ(PlayerPrefs::GetInt(std::string(levels[i]->levelId) + "_is_running"), 0);
  }
  for (LockableLevel* l : levels) {
    EXPECT_TRUE(Locked(l));
    EXPECT_FALSE(l->IsUnlocked());
    // Normal mode: a locked level is still clickable.
    EXPECT_TRUE(l->LevelButton()->interactable());
  }
  EXPECT_EQ(PlayerPrefs::GetInt("reef_is_running"), 1);
  auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].request.title, "Veyra Runner");
  EXPECT_EQ(pending[0].request.text, "\"Coral Reef\" level is unlocked!");
  EXPECT_NEAR(pending[0].fireUtc, T0 + DAY, 1.0);

  engine->RunFor(2.0);
  EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 23:59:58");
  EXPECT_EQ(Countdown(levels[1]), "Locked!");
}

// An hour in the menu counts an hour at any frame rate, on the label and in the stored
// value: per-frame steps taken from a number near a day would lose their fractions.
TEST_F(LockableLevelTest, AnHourInTheMenuCountsAnHourAtAnyFrameRate) {
  for (const double fps : {60.0, 144.0}) {
    SCOPED_TRACE(fps);
    RestartAt(T0);
    PlayerPrefs::DeleteAll();
    RestartAt(T0);
    engine->clock().SetFramesPerSecond(fps);
    OpenMenu(ThreeLocked());
    engine->Run(static_cast<int64_t>(HOUR * fps));
    EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 23:00:00");
    EXPECT_NEAR(levels[0]->timeLeft, DAY - HOUR, 0.01);
    // Leaving the menu saves the countdown; the next start shows the same time.
    const double utc = engine->clock().UtcNow();
    RestartAt(utc);
    EXPECT_NEAR(PlayerPrefs::GetFloat("reef_time_to_unlock"), DAY - HOUR, 0.01);
    OpenMenu(ThreeLocked());
    EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 23:00:00");
  }
}

TEST_F(LockableLevelTest, CountdownRunsOnWhileTheAppIsClosed) {
  OpenMenu(ThreeLocked());
  RestartAt(T0 + 2 * HOUR);
  OpenMenu(ThreeLocked());
  EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 22:00:00");
  EXPECT_EQ(Countdown(levels[1]), "Locked!");
  // The reminder was scheduled once, at the start of the countdown.
  EXPECT_EQ(Pending().size(), 1u);
  // The stored values were read as the types they were written with: nothing to warn about.
  EXPECT_FALSE(LogHas("giving the default"));
}

TEST_F(LockableLevelTest, CountdownRunsOnWhileTheAppIsOutOfFocus) {
  OpenMenu(ThreeLocked());
  engine->SetApplicationFocus(false);
  engine->clock().AdvanceUtc(5 * HOUR);
  engine->SetApplicationFocus(true);
  EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 19:00:00");
}

TEST_F(LockableLevelTest, OpeningByTimerStartsTheNextLevelAcrossRestarts) {
  OpenMenu(ThreeLocked());
  RestartAt(T0 + DAY - 1);
  OpenMenu(ThreeLocked());
  EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 0:00:01");
  engine->RunFor(1.1);

  EXPECT_EQ(unlocked, std::vector<std::string>{"reef"});
  EXPECT_TRUE(levels[0]->IsUnlocked());
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("reef"), -1.0f);
  EXPECT_FALSE(Locked(levels[0]));
  EXPECT_EQ(levels[0]->levelText->text, "Coral Reef");
  EXPECT_FALSE(levels[0]->showTimer);
  // The next level started its day in the same frame (and ticked once since).
  EXPECT_TRUE(levels[1]->showTimer);
  EXPECT_GT(levels[1]->timeLeft, 86399.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("wreck_is_running"), 1);
  EXPECT_EQ(Countdown(levels[2]), "Locked!");
  // The first reminder came due and was shown; the next level's is pending.
  ASSERT_EQ(LocalNotifications::Default().Shown().size(), 1u);
  EXPECT_EQ(LocalNotifications::Default().Shown()[0].request.text, "\"Coral Reef\" level is unlocked!");
  auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].request.text, "\"Ship Wreck\" level is unlocked!");
  EXPECT_NEAR(pending[0].fireUtc, T0 + 2 * DAY, 2.0);

  // A day and a half away: the second level opened while closed and opens on the first
  // tick; the third starts its own day.
  RestartAt(T0 + 2.5 * DAY);
  OpenMenu(ThreeLocked());
  EXPECT_FALSE(Locked(levels[0]));
  EXPECT_TRUE(Locked(levels[1]));
  engine->Step();
  EXPECT_EQ(unlocked, std::vector<std::string>{"wreck"});
  EXPECT_TRUE(levels[1]->IsUnlocked());
  EXPECT_TRUE(levels[2]->showTimer);
  EXPECT_GT(levels[2]->timeLeft, 86399.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("trench_is_running"), 1);
}

TEST_F(LockableLevelTest, OpeningTheLastLevelSchedulesNothing) {
  PlayerPrefs::SetFloat("reef", -1);
  PlayerPrefs::SetFloat("wreck", -1);
  OpenMenu(ThreeLocked());
  EXPECT_EQ(Countdown(levels[2]), "Time Left To Unlock: 24:00:00");
  LocalNotifications::Default().CancelAll();
  levels[2]->SetUnlocked();
  EXPECT_EQ(unlocked, std::vector<std::string>{"trench"});
  EXPECT_TRUE(Pending().empty());
  EXPECT_FALSE(LevelChain::HasLockedLevels(Levels()));
  EXPECT_FALSE(LevelChain::OnLevelUnlocked(Levels(), "elsewhere"));
}

// The rewarded unlock opens the first locked level; the next one counts down with exactly
// one reminder, and with nothing left to open every reminder is still cancelled.
TEST_F(LockableLevelTest, RewardedUnlockKeepsTheNextLevelsReminder) {
  OpenMenu(ThreeLocked());
  ASSERT_TRUE(LevelChain::HasLockedLevels(Levels()));
  LevelChain::UnlockNext(Levels());
  EXPECT_EQ(unlocked, std::vector<std::string>{"reef"});
  EXPECT_TRUE(levels[0]->IsUnlocked());
  EXPECT_EQ(Countdown(levels[1]), "Time Left To Unlock: 24:00:00");
  auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].request.text, "\"Ship Wreck\" level is unlocked!");

  LevelChain::UnlockNext(Levels());
  LevelChain::UnlockNext(Levels());
  EXPECT_EQ(unlocked, (std::vector<std::string>{"reef", "wreck", "trench"}));
  EXPECT_TRUE(Pending().empty());
  (void)LockableLevel::ScheduleUnlockNotification("Other");
  LevelChain::UnlockNext(Levels());
  EXPECT_EQ(unlocked.size(), 3u);
  EXPECT_TRUE(Pending().empty());
}

TEST_F(LockableLevelTest, FreeLevelsAreOpenAndRaiseNoEvent) {
  OpenMenu({{"runner", "Runner", LockableLevel::LevelType::FreeToPlay}, {"reef", "Coral Reef"}});
  EXPECT_TRUE(unlocked.empty());
  EXPECT_TRUE(levels[0]->IsUnlocked());
  EXPECT_FALSE(Locked(levels[0]));
  EXPECT_EQ(levels[0]->levelText->text, "Runner");
  // The first locked level counts down even behind a free one.
  EXPECT_EQ(Countdown(levels[1]), "Time Left To Unlock: 24:00:00");
}

TEST_F(LockableLevelTest, ShowTimerAndUnlockAndSave) {
  OpenMenu(ThreeLocked());
  levels[1]->levelText->text = "Ship Wreck";
  levels[1]->ShowTimer();
  EXPECT_TRUE(levels[1]->showTimer);
  EXPECT_TRUE(levels[1]->levelText->text.empty());
  EXPECT_EQ(Countdown(levels[1]), "Time Left To Unlock: 24:00:00");

  levels[2]->UnlockAndSave();
  EXPECT_TRUE(levels[2]->IsUnlocked());
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
  RestartAt(T0);
  OpenMenu(ThreeLocked());
  EXPECT_FALSE(Locked(levels[2]));
}

// Damaged stored values of one level: it reads them as missing or clamps them; the other
// level's stored state survives untouched.
TEST_F(LockableLevelTest, DamagedStoredValuesNeverCrashOrTouchOtherLevels) {
  struct Case {
    const char* what;
    std::function<void()> store;
    bool open;             // the level reads as open
    const char* countdown;  // its label after the menu opens (locked levels)
  };
  const std::vector<Case> cases = {
      {"state as text", [] { PlayerPrefs::SetString("reef", "open please"); }, false, "Time Left To Unlock: 24:00:00"},
      {"state as numeric text", [] { PlayerPrefs::SetString("reef", "-1"); }, true, ""},
      {"state as int", [] { PlayerPrefs::SetInt("reef", -1); }, true, ""},
      {"time as text",
       [] {
         PlayerPrefs::SetString("reef_time_to_unlock", "soon");
         PlayerPrefs::SetInt("reef_is_running", 1);
       },
       false, "Time Left To Unlock: 24:00:00"},
      {"time far too long",
       [] {
         PlayerPrefs::SetFloat("reef_time_to_unlock", 1e9f);
         PlayerPrefs::SetInt("reef_is_running", 1);
       },
       false, "Time Left To Unlock: 24:00:00"},
      {"running as float",
       [] {
         PlayerPrefs::SetFloat("reef_time_to_unlock", 7200);
         PlayerPrefs::SetFloat("reef_is_running", 1);
         PlayerPrefs::SetString("LastTimeStamp", std::to_string(static_cast<int64_t>(T0)));
       },
       false, "Time Left To Unlock: 2:00:00"},
      {"time stamp as garbage",
       [] {
         PlayerPrefs::SetFloat("reef_time_to_unlock", 7200);
         PlayerPrefs::SetInt("reef_is_running", 1);
         PlayerPrefs::SetString("LastTimeStamp", "yesterday");
       },
       false, "Time Left To Unlock: 2:00:00"},
      // Impossible time stamps read as missing: they neither overflow the time since the
      // last save nor open the level.
      {"time stamp at the 64-bit minimum",
       [] {
         PlayerPrefs::SetFloat("reef_time_to_unlock", 7200);
         PlayerPrefs::SetInt("reef_is_running", 1);
         PlayerPrefs::SetString("LastTimeStamp", "-9223372036854775808");
       },
       false, "Time Left To Unlock: 2:00:00"},
      {"time stamp at the 64-bit maximum",
       [] {
         PlayerPrefs::SetFloat("reef_time_to_unlock", 7200);
         PlayerPrefs::SetInt("reef_is_running", 1);
         PlayerPrefs::SetString("LastTimeStamp", "9223372036854775807");
       },
       false, "Time Left To Unlock: 2:00:00"},
      {"time stamp before 1970",
       [] {
         PlayerPrefs::SetFloat("reef_time_to_unlock", 7200);
         PlayerPrefs::SetInt("reef_is_running", 1);
         PlayerPrefs::SetInt("LastTimeStamp", -1);
       },
       false, "Time Left To Unlock: 2:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartAt(T0);  // the previous menu saves as it goes; then the values are set alone
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetFloat("runner", -1);
    PlayerPrefs::SetFloat("runner_time_to_unlock", 1234);
    c.store();
    RestartAt(T0);
    OpenMenu({{"reef", "Coral Reef"}, {"runner", "Runner"}});
    EXPECT_EQ(levels[0]->IsUnlocked(), c.open);
    EXPECT_EQ(Locked(levels[0]), !c.open);
    if (!c.open) {
      EXPECT_EQ(Countdown(levels[0]), c.countdown);
    }
    EXPECT_TRUE(levels[1]->IsUnlocked());
    EXPECT_FALSE(Locked(levels[1]));
    RestartAt(T0);  // saves every level
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("runner"), -1.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("runner_time_to_unlock"), 1234.0f);
  }
}

// A wall clock set back lengthens the wait, by at most a full day.
TEST_F(LockableLevelTest, ClockSetBackLengthensTheWaitByAtMostADay) {
  const std::vector<std::pair<double, const char*>> cases = {
      {T0 - 1000, "Time Left To Unlock: 1:16:40"},
      {T0 - 10 * 365 * DAY, "Time Left To Unlock: 24:00:00"},
      {0, "Time Left To Unlock: 24:00:00"},
  };
  for (const auto& [now, text] : cases) {
    SCOPED_TRACE(text);
    RestartAt(T0);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetFloat("reef_time_to_unlock", 3600);
    PlayerPrefs::SetInt("reef_is_running", 1);
    PlayerPrefs::SetString("LastTimeStamp", std::to_string(static_cast<int64_t>(T0)));
    RestartAt(now);
    OpenMenu(ThreeLocked());
    EXPECT_EQ(Countdown(levels[0]), text);
    EXPECT_FALSE(levels[0]->IsUnlocked());
  }
}

// The time of the last save is a 64-bit count kept as text; an int from older saves is read.
TEST_F(LockableLevelTest, TimeStampSurvives2038AndReadsOldInts) {
  const double after2038 = 4102444800.0;  // 2100-01-01
  engine->clock().SetUtcNow(after2038);
  OpenMenu(ThreeLocked());
  RestartAt(after2038 + 3 * HOUR);
  EXPECT_EQ(PlayerPrefs::GetString("LastTimeStamp"), "4102444800");
  OpenMenu(ThreeLocked());
  EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 21:00:00");

  RestartAt(T0);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetFloat("reef_time_to_unlock", 7200);
  PlayerPrefs::SetInt("reef_is_running", 1);
  PlayerPrefs::SetInt("LastTimeStamp", 1700000000);
  RestartAt(1700000000 + HOUR);
  OpenMenu(ThreeLocked());
  EXPECT_EQ(Countdown(levels[0]), "Time Left To Unlock: 1:00:00");
  RestartAt(1700000000 + HOUR);
  EXPECT_EQ(PlayerPrefs::GetString("LastTimeStamp"), "1700003600");
}

TEST_F(LockableLevelTest, SceneDataSetsTheFields) {
  ASSERT_TRUE(engine::ComponentRegistry::IsRegistered("LockableLevel"));
  const char* scene = R"({ "name": "MainMenu", "objects": [
      { "id": "lock", "name": "Lock" },
      { "id": "reef", "name": "Reef", "components": [
        { "type": "LockableLevel", "levelType": "FreeToPlay", "levelId": "reef", "levelName": "Coral Reef",
          "lockImage": "#lock", "timeLeft": 10, "showTimer": true } ] } ] })";
  engine::SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(scene, "MainMenu.scene.json"));
  builder.BuildSome(engine->ActiveScene(), 100);
  builder.Activate();
  EXPECT_TRUE(builder.Errors().empty()) << builder.Errors().front();
  ASSERT_EQ(builder.Roots().size(), 2u);
  auto* level = builder.Roots()[1]->GetComponent<LockableLevel>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->levelType, LockableLevel::LevelType::FreeToPlay);
  EXPECT_EQ(level->levelName, "Coral Reef");
  EXPECT_EQ(level->lockImage, builder.Roots()[0]);
  EXPECT_TRUE(level->showTimer);
  // Enabling loaded the stored countdown: nothing stored, a full day.
  EXPECT_FLOAT_EQ(level->timeLeft, 86400.0f);
  EXPECT_EQ(level->LevelButton(), nullptr);
}

}  // namespace
