// Finding the assets folder: what is named is used or refused; otherwise the first folder with
// the marker among the places beside the binary and the build's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/engine/core/paths.h"
#include "tests/support/temp_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value clears the variable. The old value is copied into a string because the pointer
  // from getenv may not survive the setenv below. The name is kept as a bare pointer, so it must
  // outlive this object; the tests pass literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set before, which is different from being set
    // to an empty text, so it is removed again.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  // A copy would restore the variable a second time, at a moment of its own.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Prepares one folder that holds the marker file and one that exists without it.
class PathsAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Good() + "/Settings");
    std::ofstream(Good() + "/Settings/CoreSettings.json") << "{}\n";
    fs::create_directories(Empty());
  }
  std::string Good() const { return temp.File("good"); }
  std::string Empty() const { return temp.File("empty"); }
  engine::testing::TempFolder temp;
  // Clears the variable for the whole test, so a value from the developer's shell cannot decide
  // the result.
  ScopedEnv noEnv{"VEYRA_ASSETS", nullptr};
};

}  // namespace

TEST_F(PathsAssetsTest, AFolderIsAnAssetsFolderOnlyWithItsMarker) {
  // The stream is a temporary, so the file is written and closed by the end of this statement.
  std::ofstream(temp.File("file")) << "x";
  EXPECT_EQ(Paths::AssetsFolderProblem(Good()), "");
  EXPECT_EQ(Paths::AssetsFolderProblem(temp.File("missing")), "does not exist");
  EXPECT_EQ(Paths::AssetsFolderProblem(temp.File("file")), "is not a folder");
  EXPECT_EQ(Paths::AssetsFolderProblem(Empty()), "is not an assets folder: it has no Settings/CoreSettings.json");
}

TEST_F(PathsAssetsTest, TheNamedFolderComesFirstThenTheEnvironmentAndNeitherIsReplacedWhenBad) {
  AssetsSearch search;
  // A usable fallback is on offer, so BadFolder shows that the search stops at the bad named
  // folder and does not move on.
  search.buildAssets = Good();
  search.named = Empty();
  AssetsLookup bad = Paths::FindAssetsFolder(search);
  EXPECT_EQ(bad.result, AssetsLookup::Result::BadFolder);
  EXPECT_EQ(bad.message, "the assets folder '" + Empty() + "' (--assets) is not an assets folder: it has no Settings/CoreSettings.json");

  // Goes out of scope before the fixture's noEnv, so the two restore the variable in reverse
  // order.
  ScopedEnv env("VEYRA_ASSETS", Empty().c_str());
  // The environment now names a bad folder, yet the named one wins. The extra "/./" must be gone
  // from the folder that is returned.
  search.named = Good() + "/./";
  AssetsLookup named = Paths::FindAssetsFolder(search);
  ASSERT_EQ(named.result, AssetsLookup::Result::Found) << named.message;
  EXPECT_EQ(named.folder, Good()) << "absolute and plain";

  // With no named folder left, the bad environment value is next, and it too is reported although
  // the build's folder is good.
  search.named.clear();
  AssetsLookup fromEnv = Paths::FindAssetsFolder(search);
  EXPECT_EQ(fromEnv.result, AssetsLookup::Result::BadFolder);
  EXPECT_NE(fromEnv.message.find("'" + Empty() + "' (VEYRA_ASSETS)"), std::string::npos) << fromEnv.message;
}

TEST_F(PathsAssetsTest, WithNothingNamedTheBinarysPlacesAreTriedBeforeTheBuilds) {
  const std::string exe = Paths::ExecutableFolder();
  ASSERT_FALSE(exe.empty());
  AssetsSearch search;
  search.buildAssets = Good();
  AssetsLookup found = Paths::FindAssetsFolder(search);
  ASSERT_EQ(found.result, AssetsLookup::Result::Found) << found.message;
  EXPECT_EQ(found.folder, Good());
  // For a binary in /x/bin the places are /x/bin/assets, then /x/share/veyra-runner/assets, then
  // the build's folder. The test relies on the first two not being assets folders on the machine
  // that runs it.
  const std::vector<std::string> looked{exe + "/assets", (fs::path(exe).parent_path() / "share/veyra-runner/assets").string(), Good()};
  EXPECT_EQ(found.looked, looked);

  search.buildAssets = Empty();
  AssetsLookup none = Paths::FindAssetsFolder(search);
  EXPECT_EQ(none.result, AssetsLookup::Result::NotFound);
  for (const std::string& place : std::vector<std::string>{looked[0], looked[1], Empty()})
    EXPECT_NE(none.message.find("'" + place + "'"), std::string::npos) << none.message;
}
