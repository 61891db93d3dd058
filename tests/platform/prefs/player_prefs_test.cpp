/*
 * Runs the static PlayerPrefs facade against real files in a temporary data folder and checks the
 * results through the facade, the captured log and the file system. The facade keeps its state
 * between calls, so the fixture calls Reset() before and after each test, and the tests call it
 * again to stand for a new start of the program. What a test expects after Reset() or UseFile()
 * therefore has to come from disk. The last test takes the facade through one good and three bad
 * states of the file.
 */
#include "platform/engine/prefs/player_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <sys/stat.h>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/prefs/prefs_store.h"
#include "tests/platform/prefs/fifo_guard.h"
#include "tests/support/temp_folder.h"

using engine::Log;
using engine::LogLevel;
using engine::Paths;
using engine::PlayerPrefs;
using engine::PrefsProblem;
using engine::testing::FifoGuard;
using engine::PrefsStore;
using engine::testing::TempFolder;

namespace {

// Points the data folder at a temporary one and gives every test a fresh facade.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  // The data folder is set before Reset(), so the next use of the facade looks for prefs.json in
  // this test's folder. If the path is empty, the fatal assertion skips the test body, but
  // TearDown() still runs.
  void SetUp() override {
    ASSERT_FALSE(data.Path().empty());
    Paths::SetDataFolder(data.Path());
    PlayerPrefs::Reset();
    Log::BeginCapture();
  }
  void TearDown() override {
    Log::EndCapture();
    PlayerPrefs::Reset();
    Paths::SetDataFolder("");
  }

  TempFolder data;
};

// The path is asked for before the file exists. If that call already loaded the preferences, the
// two reads further down would give 0 and an empty string instead of the saved values.
TEST_F(PlayerPrefsTest, UsesPrefsJsonInTheDataFolderAndReadsItOnFirstUse) {
  EXPECT_EQ(PlayerPrefs::FilePath(), data.File("prefs.json"));
  {
    PrefsStore earlier(data.File("prefs.json"));  // what a previous run saved
    earlier.SetInt("HighScore", 1200);
    earlier.SetString("PlayerName", "Mara");
    ASSERT_TRUE(earlier.Save());
  }
  EXPECT_EQ(PlayerPrefs::GetInt("HighScore"), 1200);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Mara");
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerPrefsTest, TheGameFacingCallsRoundTripThroughSave) {
  PlayerPrefs::SetInt("HighScore", 900);
  PlayerPrefs::SetFloat("MusicVolume", 0.75f);
  PlayerPrefs::SetString("[veyra].consent", "granted \"yes\"\n");
  EXPECT_TRUE(PlayerPrefs::HasKey("HighScore"));
  // The default of -1 differs from both 0 and 900, so neither a fallback to zero nor a converted
  // int would pass.
  EXPECT_EQ(PlayerPrefs::GetFloat("HighScore", -1.0f), -1.0f) << "another type gives the default";
  EXPECT_EQ(PlayerPrefs::GetInt("Missing"), 0);
  EXPECT_FALSE(std::filesystem::exists(data.File("prefs.json"))) << "Save is explicit";
  EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::Reset();  // as a new start of the program
  EXPECT_EQ(PlayerPrefs::GetInt("HighScore"), 900);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("[veyra].consent"), "granted \"yes\"\n");

  PlayerPrefs::DeleteKey("HighScore");
  EXPECT_FALSE(PlayerPrefs::HasKey("HighScore"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));
  // Saving the emptied store has to replace the file's contents. If the deletion stayed in memory,
  // the consent key would come back from disk after the Reset() below.
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reset();
  EXPECT_FALSE(PlayerPrefs::HasKey("[veyra].consent"));
}

TEST_F(PlayerPrefsTest, UseFileSwitchesFilesAndResetDropsUnsavedValues) {
  TempFolder other;
  const std::string chosen = other.File("custom-prefs.json");
  PlayerPrefs::UseFile(chosen);
  EXPECT_EQ(PlayerPrefs::FilePath(), chosen);
  PlayerPrefs::SetInt("Coins", 5);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_FALSE(std::filesystem::exists(data.File("prefs.json")));

  PlayerPrefs::SetInt("Coins", 6);
  // Coins is 5 on disk and 6 in memory at this point, so the switch has something to lose and must
  // warn.
  PlayerPrefs::UseFile(data.File("prefs.json"));
  EXPECT_TRUE(Log::CapturedContains("drops unsaved values", LogLevel::Warning));
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins")) << "the data folder's file knows nothing of Coins";

  PlayerPrefs::UseFile(chosen);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5) << "the unsaved 6 was dropped";

  PlayerPrefs::SetInt("Coins", 7);
  // The unsaved 7 goes the same way as the 6 did: opening the chosen file again must still give
  // the saved 5.
  PlayerPrefs::Reset();
  EXPECT_EQ(PlayerPrefs::FilePath(), data.File("prefs.json")) << "Reset forgets the chosen file";
  PlayerPrefs::UseFile(chosen);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
}

// What a program checks before it ends: each way the preferences are not safe on disk makes
// Save() false and has its own text, so the run can end with a clear message.
TEST_F(PlayerPrefsTest, SaveIsFalseWheneverThePreferencesAreNotSafeOnDisk) {
  struct Case {
    const char* name;
    // Relative to the data folder. Each case has its own subfolder, so what one case leaves behind
    // does not affect the next.
    std::string file;
    // Runs once the parent folder exists and before the facade opens the file.
    std::function<void(const std::string&)> prepare;
    PrefsProblem problem;
    const char* text;  // in ProblemText() and in the log
  };
  // In the third case 250 letters and ".json" make 255 bytes, the usual limit for a file name on
  // Linux. The FIFO itself can be created, but no name with a suffix such as ".damaged-1" fits.
  const std::vector<Case> cases = {
      {"all well", "well/prefs.json", [](const std::string&) {}, PrefsProblem::None, ""},
      {"a FIFO kept aside", "fifo/prefs.json", [](const std::string& f) { ::mkfifo(f.c_str(), 0600); },
       PrefsProblem::KeptAside, "kept aside as"},
      {"a FIFO that cannot be kept aside", "long/" + std::string(250, 'p') + ".json",
       [](const std::string& f) { ::mkfifo(f.c_str(), 0600); }, PrefsProblem::SaveRefused, "not saved over"},
      {"a data folder that is a file", "plain/prefs.json",
       [this](const std::string&) {
         // The folder made for this case is still empty, so remove() can delete it. A plain file
         // then takes its name, and prefs.json has no folder to go into.
         std::filesystem::remove(data.File("plain"));
         engine::testing::WriteFile(data.File("plain"), "in the way");
       },
       PrefsProblem::SaveFailed, "cannot save preferences file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = data.File(c.file);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    c.prepare(file);
    FifoGuard guard(file);
    Log::ClearCapture();
    PlayerPrefs::UseFile(file);
    PlayerPrefs::SetInt("[veyra].boots", 1);

    // The facade is stricter than the store here. After a file was kept aside, PrefsStore::Save()
    // is expected to write and return true, while PlayerPrefs::Save() must return false because
    // the earlier values are no longer in the file.
    EXPECT_EQ(PlayerPrefs::Save(), c.problem == PrefsProblem::None);
    EXPECT_EQ(PlayerPrefs::Problem(), c.problem) << engine::PrefsProblemName(PlayerPrefs::Problem());
    const std::string text = PlayerPrefs::ProblemText();
    if (c.problem == PrefsProblem::None) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_NE(text.find(c.text), std::string::npos) << text;
      EXPECT_NE(text.find(file), std::string::npos) << "the text names the file: " << text;
      EXPECT_TRUE(Log::CapturedContains(c.text)) << "the log says the same";
    }
    EXPECT_EQ(PlayerPrefs::GetInt("[veyra].boots"), 1) << "the run's values stay in memory";
    EXPECT_FALSE(guard.Fired()) << "blocked on the FIFO";
  }
}

}  // namespace
