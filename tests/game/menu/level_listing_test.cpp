// LevelListing: the menu's level buttons read from scene text, in menu order, with the
// state the stored preferences give; damaged scene text is refused naming the key path.
#include "game/menu/level_listing.h"

#include <gtest/gtest.h>

#include "platform/engine/core/clock.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/scene/resources.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::PlayerPrefs;

// The manager lists the buttons as b, a, c while the file holds them as a, b, c, so a reader that
// took file order would fail the order test. Button b carries another component before its
// LockableLevel, and c gives levelType as the number 0, which the tests expect to read as not
// free.
const char* const MENU = R"({ "name": "MainMenu", "objects": [
  { "id": "menu", "components": [ { "type": "MainMenuManager", "levels": ["#b", "#a", "#c"] } ],
    "children": [
      { "id": "a", "components": [ { "type": "LockableLevel", "levelType": "Locked", "levelId": "Deep", "levelName": "The Deep" } ] },
      { "id": "b", "components": [ { "type": "Button" },
          { "type": "LockableLevel", "levelType": "FreeToPlay", "levelId": "Run", "levelName": "Reef Runner" } ] },
      { "id": "c", "components": [ { "type": "LockableLevel", "levelType": 0, "levelId": "Wreck", "levelName": "Ship Wreck" } ] } ] } ] })";

// Each test starts from reset preferences kept in a file of its own temporary folder. TearDown
// runs before the member `data` is destroyed, so the preferences are reset while the folder still
// exists.
class LevelListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Reset();
    PlayerPrefs::UseFile(data.File("prefs.json"));
  }
  void TearDown() override { PlayerPrefs::Reset(); }
  engine::testing::TempFolder data;
};

TEST_F(LevelListingTest, ReadsTheButtonsInMenuOrder) {
  std::vector<ListedLevel> levels;
  std::string error;
  ASSERT_TRUE(LevelListing::ReadLevels(MENU, "MainMenu.scene.json", levels, error)) << error;
  EXPECT_TRUE(error.empty());
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].id, "Run");
  EXPECT_EQ(levels[0].name, "Reef Runner");
  EXPECT_TRUE(levels[0].free);
  EXPECT_EQ(levels[1].id, "Deep");
  EXPECT_FALSE(levels[1].free);
  EXPECT_EQ(levels[2].id, "Wreck");
  EXPECT_FALSE(levels[2].free);
}

// What the preferences say: open (free, or stored open), counting with the time left
// (since the last save), or locked; damaged values read as the menu reads them.
TEST_F(LevelListingTest, StatesFromThePreferences) {
  std::vector<ListedLevel> levels;
  std::string error;
  ASSERT_TRUE(LevelListing::ReadLevels(MENU, "MainMenu.scene.json", levels, error));
  LevelListing::FillStates(levels);
  // One line per level, tab-separated: id, name, type, then state. With nothing stored, a locked
  // level reads "locked" and not "counting", since no countdown has been started.
  EXPECT_EQ(LevelListing::Format(levels),
            "Run\tReef Runner\tfree\topen\nDeep\tThe Deep\tlocked\tlocked\nWreck\tShip Wreck\tlocked\tlocked\n");

  // Whole seconds, so that std::to_string below writes a plain integer. LastTimeStamp is one key
  // shared by all levels, while the other keys begin with the level's id.
  const int64_t now = static_cast<int64_t>(engine::Clock::SystemUtcNow());
  PlayerPrefs::SetFloat("Deep_time_to_unlock", 7200);
  PlayerPrefs::SetInt("Deep_is_running", 1);
  PlayerPrefs::SetString("LastTimeStamp", std::to_string(now - 1800));
  PlayerPrefs::SetString("Wreck", "garbage");  // damaged: locked, as the menu reads it
  // The same vector is filled again, so states must be worked out afresh on each call. For Deep,
  // 7200 - 1800 leaves 5400 seconds, or 1:30:00.
  LevelListing::FillStates(levels);
  // Two hours stored half an hour ago (a second may pass while the test runs).
  EXPECT_TRUE(levels[1].state == "counting 1:30:00 left" || levels[1].state == "counting 1:29:59 left") << levels[1].state;
  EXPECT_EQ(levels[2].state, "locked");

  // The bare level id is the key of the open state, and -1 means open. Deep's countdown keys from
  // above stay stored, so both states compete here.
  PlayerPrefs::SetFloat("Deep", -1);
  PlayerPrefs::SetString("LastTimeStamp", std::to_string(now - 9000));  // would be overdue: open wins
  PlayerPrefs::SetInt("Wreck_is_running", 1);
  // With 9000 seconds gone by, 100 - 9000 is negative. The listing shows it as zero and still says
  // counting, because reading the states does not open a level.
  PlayerPrefs::SetFloat("Wreck_time_to_unlock", 100);
  LevelListing::FillStates(levels);
  EXPECT_EQ(levels[1].state, "open");
  EXPECT_EQ(levels[2].state, "counting 0:00:00 left") << "overdue: opens at the next menu start";
}

TEST_F(LevelListingTest, DamagedSceneTextNamesTheFileAndKey) {
  struct Case {
    const char* text;
    const char* error;  // expected fragment
    // Number of levels still read; above zero, ReadLevels must also return true.
    size_t levels;
  };
  // In the fourth case the expected fragment is about the second entry, so reading must go on past
  // the unresolved first one. Button x exists there but the manager doesn't list it, so it isn't
  // counted.
  const std::vector<Case> cases = {
      {"{ \"objects\": [ ", "MainMenu.scene.json: parse error", 0},
      {"[1, 2]", "MainMenu.scene.json: objects: expected an array", 0},
      {R"({ "objects": [ { "name": "Empty" } ] })", "no LockableLevel level button", 0},
      {R"({ "objects": [ { "id": "m", "components": [ { "type": "MainMenuManager", "levels": ["#gone", 7] } ] },
          { "id": "x", "components": [ { "type": "LockableLevel", "levelId": "X" } ] } ] })",
       "objects[0].components[0].levels[1]: no level button", 0},
      {R"({ "objects": [ { "id": "m", "components": [ { "type": "MainMenuManager", "levels": ["#x", "#gone"] } ] },
          { "id": "x", "components": [ { "type": "LockableLevel", "levelId": "X" } ] } ] })",
       "levels[1]: no level button '#gone'", 1},
      // Without a manager every button counts, in file order.
      {R"({ "objects": [ { "components": [ { "type": "LockableLevel", "levelId": "A" } ] },
          { "children": [ { "components": [ { "type": "LockableLevel", "levelId": "B" } ] } ] } ] })", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ListedLevel> levels;
    std::string error;
    const bool ok = LevelListing::ReadLevels(c.text, "MainMenu.scene.json", levels, error);
    // One good button is enough for success: the "#x", "#gone" case returns true and still fills
    // in the error, so a caller has to look at both.
    EXPECT_EQ(ok, c.levels > 0);
    EXPECT_EQ(levels.size(), c.levels);
    // An empty fragment is found in any string, so the last case puts no condition on the error
    // text.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// This pins the ids, names, order and types of the real menu scene, so changing its level buttons
// means changing this text. The fixture's empty preferences keep the last two levels locked.
TEST_F(LevelListingTest, TheShippedMenuListsItsFiveLevels) {
  std::string text, error;
  ASSERT_TRUE(LevelListing::ListMenuLevels(text, error)) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(text,
            "GameplayMode\tReef Runner\tfree\topen\n"
            "ExperienceReef\tCoral Reef\tfree\topen\n"
            "ExperienceKelp\tKelp Forest\tfree\topen\n"
            "ExperienceDeep\tThe Deep\tlocked\tlocked\n"
            "ExperienceWreck\tShip Wreck\tlocked\tlocked\n");
}

}  // namespace
