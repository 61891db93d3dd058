/*
 * Parses the JSON list of scenes into indexed entries and looks them up by index, name or path.
 * Parse returns false and logs an error that names the source and the offending key, which the
 * tests read back from the captured log. Load goes through the assets folder, so the fixture sets
 * that folder first.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene/build_list.h"
#include "tests/platform/scene/test_components.h"

using namespace engine;
using namespace scenetest;

namespace {

class BuildListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetAssetsFolder(DataFolder());
    Log::BeginCapture();
  }
  void TearDown() override { Log::EndCapture(); }
};

TEST_F(BuildListTest, EntriesGetIndicesInOrderAndNamesFromTheirFiles) {
  BuildList list;
  // An entry may be a bare path or an object. Without a "name" the scene is named after its file,
  // as for "Menu" and "Credits"; a given name wins, so "levels/g.json" becomes "Game".
  ASSERT_TRUE(list.Parse(R"({"scenes": ["scenes/Menu.scene.json", {"name": "Game", "path": "levels/g.json"},
                                       {"path": "scenes/Credits.json"}]})",
                         "scenes/build-list.json"));
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list.At(0)->name, "Menu");
  EXPECT_EQ(list.At(1)->name, "Game");
  EXPECT_EQ(list.At(1)->path, "levels/g.json");
  EXPECT_EQ(list.At(2)->name, "Credits");
  EXPECT_EQ(list.IndexOf("Game"), 1);
  EXPECT_EQ(list.IndexOf("scenes/Menu.scene.json"), 0) << "by path too";
  EXPECT_EQ(list.IndexOf("Nope"), -1);
  EXPECT_EQ(list.At(3), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
}

TEST_F(BuildListTest, MalformedListsAreReportedWithTheKey) {
  // Each row pairs a list with the error it must log. The 13th column in the first row is just
  // past the 12 characters of the text, where the input ends too early.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {R"({"scenes": [)", "list.json: parse error at line 1, column 13: syntax error"},
      {R"({"scenes": [1e400]})", "list.json: number overflow parsing '1e400'"},
      {R"({"scenes": )" + std::string(20000, '[') + std::string(20000, ']') + "}",
       "list.json: nested deeper than 128 levels"},
      {R"({"levels": []})", "list.json: scenes: expected an array"},
      {R"({"scenes": [3]})", "list.json: scenes[0]: expected a scene path"},
      {R"({"scenes": [{"name": 1, "path": "a.json"}]})", "list.json: scenes[0].name: expected a string"},
      {R"({"scenes": ["a/X.json", "b/X.json"]})", "list.json: scenes[1]: scene 'X' is listed twice"},
  };
  for (const Case& c : cases) {
    // Clears the log for each row, so that an error from an earlier row cannot satisfy this one.
    Log::ClearCapture();
    BuildList list;
    EXPECT_FALSE(list.Parse(c.text, "list.json")) << c.text.substr(0, 100);
    // One row is over 40000 characters long, so the failure message shows just its start.
    EXPECT_TRUE(HasError(c.error)) << c.text.substr(0, 100);
  }
}

TEST_F(BuildListTest, TheGameListLoadsFromTheAssetsFolder) {
  BuildList list = BuildList::Load();
  EXPECT_EQ(list.size(), 6);
  EXPECT_EQ(list.IndexOf("Chunked"), 2);
  // A missing file gives an empty list and a warning, not an error.
  BuildList none = BuildList::Load("scenes/none.json");
  EXPECT_EQ(none.size(), 0);
  EXPECT_TRUE(Log::CapturedContains("no build list at 'scenes/none.json'", LogLevel::Warning));
}

TEST(BuildListNames, NameFromPath) {
  EXPECT_EQ(BuildList::NameFromPath("scenes/Menu.scene.json"), "Menu");
  EXPECT_EQ(BuildList::NameFromPath("Other.json"), "Other");
  // With no extension to strip, the last path segment is the name as it stands.
  EXPECT_EQ(BuildList::NameFromPath("a/b/Plain"), "Plain");
}

}  // namespace
