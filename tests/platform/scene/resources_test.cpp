/*
 * Checks how asset names become files and text: which names resolve, which are refused, and what
 * is logged when nothing is read. The fixture points the process-wide assets folder at the test
 * data and captures the log, so a test can check both the returned value and the message. Tests
 * that need links, pipes or huge files switch to a temporary folder and switch back at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/resources.h"
#include "tests/platform/scene/test_components.h"
#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"

using namespace engine;
using namespace scenetest;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set again before each test, so a test that an ASSERT cut short does not leave its own folder
    // to the next one.
    Paths::SetAssetsFolder(DataFolder());
    Log::BeginCapture();
  }
  void TearDown() override { Log::EndCapture(); }
};

TEST_F(ResourcesTest, FindsTheExactNameOrTheNameWithAKnownExtension) {
  struct Case {
    const char* path;
    const char* starts;
  } cases[] = {
      {"text/note", "plain note"},       {"text/note.txt", "plain note"}, {"text/settings", "{\"speed\": 3}"},
      {"text/layout", "<settings/>"},    {"text/exact.cfg", "exact"},     {"text/both", "json wins"},
      {"./text/note", "plain note"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> text = Resources::LoadText(c.path);
    ASSERT_TRUE(text.has_value()) << c.path;
    // rfind with position 0 can match only at the start, so this is a prefix test that ignores
    // trailing text such as a final newline.
    EXPECT_EQ(text->rfind(c.starts, 0), 0u) << c.path << " gave " << *text;
    EXPECT_TRUE(Resources::Exists(c.path)) << c.path;
  }
}

TEST_F(ResourcesTest, MissingAssetsGiveNothingAndAWarning) {
  EXPECT_FALSE(Resources::LoadText("text/none").has_value());
  EXPECT_TRUE(Log::CapturedContains("asset 'text/none' not found", LogLevel::Warning));
  EXPECT_FALSE(Resources::Exists("text/none"));
  EXPECT_FALSE(Resources::LoadText("text").has_value()) << "folders are not assets";
}

TEST_F(ResourcesTest, PathsLeavingTheAssetsFolderAreRefused) {
  // The second path goes down one folder and up two, so it ends one level above the assets folder
  // although it starts inside.
  const char* refused[] = {"../CMakeLists.txt", "text/../../CMakeLists.txt", "..", "/etc/passwd",
                           "~/secret",          "text\\note",                ""};
  for (const char* p : refused) {
    // Without this, a message logged for an earlier path could satisfy a later check.
    Log::ClearCapture();
    EXPECT_FALSE(Resources::IsSafePath(p)) << p;
    EXPECT_FALSE(Resources::LoadText(p).has_value()) << p;
    EXPECT_TRUE(HasError("refused asset path '" + engine::Excerpt(p, 120) + "'")) << p;  // the backslash comes escaped
    EXPECT_FALSE(Resources::Exists(p)) << p;
    EXPECT_EQ(Resources::FindFile(p), "") << p;
  }
  EXPECT_TRUE(Resources::IsSafePath("text/..note")) << "dots inside a name are fine";
}

TEST_F(ResourcesTest, LinksLeadingOutOfTheAssetsFolderAreRefused) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart, and remove_all clears what an earlier run with the
  // same id left behind.
  fs::path base = fs::temp_directory_path() / ("veyra-resources-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "assets");
  std::ofstream(base / "outside.txt") << "secret";
  std::ofstream(base / "assets" / "inside.txt") << "fine";
  // The name 'link' has nothing wrong in its text; only following the link shows that it leaves
  // the folder.
  fs::create_symlink(base / "outside.txt", base / "assets" / "link.txt");
  Paths::SetAssetsFolder((base / "assets").string());

  EXPECT_EQ(Resources::LoadText("inside").value_or(""), "fine");
  EXPECT_FALSE(Resources::LoadText("link").has_value());
  EXPECT_TRUE(HasError("refused asset path 'link': it leads outside the assets folder"));

  Paths::SetAssetsFolder(DataFolder());
  fs::remove_all(base);
}

TEST_F(ResourcesTest, SpecialAndOversizedFilesAreNotReadAsAssets) {
  engine::testing::TempFolder assets;
  engine::testing::UnblockingFifo fifo(assets.File("pipe.json"));
  ASSERT_TRUE(fifo.Made());
  // Sparse, so nothing big is written; the reader must stop at its limit.
  std::ofstream(assets.File("huge.json")).close();
  // One byte over the limit: 64 * 1024 * 1024 = 67108864 is the size the message below quotes, and
  // the file has 67108865.
  ASSERT_EQ(::truncate(assets.File("huge.json").c_str(), static_cast<off_t>(Resources::MAX_TEXT_BYTES) + 1), 0);
  engine::testing::WriteFile(assets.File("fine.json"), "{}");
  Paths::SetAssetsFolder(assets.Path());

  EXPECT_EQ(Resources::LoadText("fine").value_or(""), "{}");
  EXPECT_FALSE(Resources::LoadText("pipe").has_value()) << "a FIFO is no asset: never opened";
  EXPECT_FALSE(Resources::LoadText("huge").has_value());
  EXPECT_TRUE(Log::CapturedContains("asset 'huge' cannot be read: ", LogLevel::Warning));
  EXPECT_TRUE(Log::CapturedContains("is larger than 67108864 bytes", LogLevel::Warning));

  Paths::SetAssetsFolder(DataFolder());
}

}  // namespace
