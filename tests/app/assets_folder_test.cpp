// The program finds its assets from any working directory: named by --assets or VEYRA_ASSETS,
// else beside its binary, in the installed layout or in the build's source tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/run_command.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using app::testing::RunCommand;
using app::testing::RunResult;

namespace {

// Frames until the framework has started and dumped its settings.
constexpr int SETTLED = 120;

// Single quotes make the shell take spaces and other special characters in a path as they stand.
// This holds for paths with no single quote of their own.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// VEYRA_SOURCE_DIR must be set in the test's own environment, because getenv gives null otherwise
// and a path cannot be built from that.
std::string SourceAssets() { return (fs::path(std::getenv("VEYRA_SOURCE_DIR")) / "assets").string(); }

// Runs `binary` from / with none of the test environment's hints about the source tree.
RunResult RunFromRoot(const fs::path& binary, const std::string& args, const std::string& env = "") {
  // Starting in / makes any lookup relative to the working directory miss. The -u options come
  // first and the text in `env` after them, so a case can remove the inherited VEYRA_ASSETS and
  // still set its own. That text reaches the shell as it is, so callers quote the paths in it. A
  // run that hangs is killed after 20 seconds and then fails the exit code check.
  return RunCommand("cd / && env -u VEYRA_SOURCE_DIR -u VEYRA_ASSETS " + env + " timeout -s KILL 20 " + Quote(binary) + " " + args);
}

class AssetsFolderTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return temp.Path(); }
  fs::path Binary() const { return fs::path(std::getenv("VEYRA_BIN_DIR")) / "veyra-runner"; }
  // The data folder lies inside the test's temporary folder, so runs share no stored state with
  // other tests. Five frames are enough to see which assets folder was taken; tests that read the
  // settings dump pass SETTLED instead.
  std::string Headless(int frames = 5) const {
    return "--headless --frames " + std::to_string(frames) + " --data-dir " + Quote(Folder() / "data");
  }
  // googletest builds a new fixture object for each test, so no two tests work in the same
  // TempFolder object.
  engine::testing::TempFolder temp;
};

}  // namespace

TEST_F(AssetsFolderTest, TheBuiltProgramFindsItsBuildsAssetsFromAnotherWorkingDirectory) {
  RunResult r = RunFromRoot(Binary(), Headless());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The expected path comes from VEYRA_SOURCE_DIR in this process, while RunFromRoot removed that
  // variable for the program, so the program had to find the same folder by another way.
  EXPECT_NE(r.output.find("assets folder " + SourceAssets()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ended after 5 frames"), std::string::npos) << r.output;
}

// A build folder anywhere: the file beside the binary names the build's source assets.
TEST_F(AssetsFolderTest, ABuildElsewhereFindsTheAssetsItsBuildNamesBesideTheBinary) {
  const fs::path bin = Folder() / "elsewhere/bin";
  const fs::path assets = Folder() / "source/assets";
  fs::create_directories(bin);
  // fs::copy makes the last folder of its target but not the ones above it, so source/ has to
  // exist before the copy.
  fs::create_directories(assets.parent_path());
  fs::copy_file(Binary(), bin / "veyra-runner");
  fs::copy(SourceAssets(), assets, fs::copy_options::recursive);
  // The unnamed stream closes at the end of the statement, so the line is on disk before the
  // program starts.
  std::ofstream(bin / "source-assets.txt") << assets.string() << "\n";
  RunResult r = RunFromRoot(bin / "veyra-runner", Headless());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("assets folder " + assets.string()), std::string::npos) << r.output;

  // The text file beside the binary stays and now names a folder that is gone. The program must
  // then fail with 1 and list that folder among those it tried, not fall back silently to another
  // one.
  fs::remove_all(assets);
  RunResult gone = RunFromRoot(bin / "veyra-runner", Headless());
  EXPECT_EQ(gone.exitCode, 1) << gone.output;
  EXPECT_NE(gone.output.find("no assets folder found"), std::string::npos) << gone.output;
  EXPECT_NE(gone.output.find("'" + assets.string() + "'"), std::string::npos) << "the build's folder is among those tried\n" << gone.output;
}

// A changed settings file in the copy shows in the settings dump: the copy is what was read.
TEST_F(AssetsFolderTest, TheCommandLinesFolderIsUsedAndWinsOverTheEnvironment) {
  const fs::path copy = Folder() / "copy";
  fs::copy(SourceAssets(), copy, fs::copy_options::recursive);
  const fs::path settings = copy / "Settings/CoreSettings.json";
  std::stringstream text;
  text << std::ifstream(settings).rdbuf();
  std::string json = text.str();
  const std::string from = "\"com.veyra.runner\"";
  // Stops here if the packaged settings no longer hold this id: replace with a position of npos
  // would throw, and without the change the copy could not be told from the original.
  ASSERT_NE(json.find(from), std::string::npos);
  json.replace(json.find(from), from.size(), "\"com.veyra.copied\"");
  // Opening the file for output empties it first, so the edited text replaces the old content as a
  // whole.
  std::ofstream(settings) << json;

  // VEYRA_ASSETS names a missing folder on purpose. Used alone, such a value ends the run with
  // code 2, so exit code 0 shows that --assets was taken instead.
  RunResult named = RunFromRoot(Binary(), Headless(SETTLED) + " --dump-settings --assets " + Quote(copy),
                                "VEYRA_ASSETS=" + Quote(Folder() / "missing"));
  ASSERT_EQ(named.exitCode, 0) << named.output;
  EXPECT_NE(named.output.find("app id: com.veyra.copied"), std::string::npos) << named.output;
  EXPECT_NE(named.output.find("assets folder " + copy.string()), std::string::npos) << named.output;

  // The environment's folder is used when the command line names none; a relative one too.
  RunResult fromEnv = RunCommand("cd " + Quote(Folder()) + " && VEYRA_ASSETS=copy " + Quote(Binary()) + " " + Headless(SETTLED) +
                                 " --dump-settings");
  ASSERT_EQ(fromEnv.exitCode, 0) << fromEnv.output;
  EXPECT_NE(fromEnv.output.find("app id: com.veyra.copied"), std::string::npos) << fromEnv.output;
  // The variable held only the relative name copy, yet the full path is expected here, so the name
  // is resolved against the working directory. That is why this run changes into Folder() itself
  // and does not use RunFromRoot, which would start in /.
  EXPECT_NE(fromEnv.output.find("assets folder " + copy.string()), std::string::npos) << fromEnv.output;
}

TEST_F(AssetsFolderTest, ANamedFolderThatIsNotAnAssetsFolderExitsTwoNamingItAndWhatIsMissing) {
  const fs::path empty = Folder() / "empty";
  // The Settings folder exists but holds no CoreSettings.json, so a check that stops at the folder
  // would wrongly accept it.
  fs::create_directories(empty / "Settings");
  std::ofstream(Folder() / "file") << "not a folder\n";
  const std::string missing = (Folder() / "missing").string();
  const std::string marker = "is not an assets folder: it has no Settings/CoreSettings.json";
  // Each case names the folder by the command line or by the environment, not both, and the
  // message must repeat which one it was. With args empty and env VEYRA_ASSETS='.../missing', for
  // example, the text has to say (VEYRA_ASSETS), not (--assets).
  struct Case {
    std::string args;
    std::string env;
    int code;
    std::string message;
  } cases[] = {
      {"--assets " + Quote(missing), "", 2, "the assets folder '" + missing + "' (--assets) does not exist"},
      {"--assets " + Quote(Folder() / "file"), "", 2, "the assets folder '" + (Folder() / "file").string() + "' (--assets) is not a folder"},
      {"--assets " + Quote(empty), "", 2, "the assets folder '" + empty.string() + "' (--assets) " + marker},
      {"--assets ''", "", 2, "--assets needs a folder"},
      {"", "VEYRA_ASSETS=" + Quote(missing), 2, "the assets folder '" + missing + "' (VEYRA_ASSETS) does not exist"},
      {"", "VEYRA_ASSETS=" + Quote(empty), 2, "the assets folder '" + empty.string() + "' (VEYRA_ASSETS) " + marker},
  };
  for (const Case& c : cases) {
    RunResult r = RunFromRoot(Binary(), Headless() + " " + c.args, c.env);
    EXPECT_EQ(r.exitCode, c.code) << c.args << c.env << "\n" << r.output;
    EXPECT_NE(r.output.find("veyra-runner: " + c.message), std::string::npos) << c.args << c.env << "\n" << r.output;
    // The line about ended frames is printed by a run that took place, as the first test shows, so
    // its absence means the program gave up before its first frame.
    EXPECT_EQ(r.output.find("ended after"), std::string::npos) << "the run does not start\n" << r.output;
  }
}

// An install into a prefix runs from anywhere on the installed assets, and says where it
// looked once they are gone (an installed binary never reaches back into the source tree).
TEST_F(AssetsFolderTest, AnInstalledProgramFindsTheInstalledAssetsAndSaysWhereItLookedWithoutThem) {
  const fs::path prefix = Folder() / "prefix";
  // Installs from the existing build folder, which therefore has to be built already. The prefix
  // sends the files into the temporary folder, so the machine's real install locations stay
  // untouched.
  RunResult install = RunCommand(Quote(VEYRA_TEST_CMAKE) + " --install " + Quote(VEYRA_TEST_BUILD_DIR) + " --prefix " + Quote(prefix));
  ASSERT_EQ(install.exitCode, 0) << install.output;
  const fs::path binary = prefix / "bin/veyra-runner";
  const fs::path assets = prefix / "share/veyra-runner/assets";
  ASSERT_TRUE(fs::is_regular_file(binary));
  ASSERT_TRUE(fs::is_regular_file(assets / "Settings/CoreSettings.json"));
  // If this file were installed too, the program could follow it to the source tree, and the
  // second half of the test would find assets where it expects none.
  EXPECT_FALSE(fs::exists(prefix / "bin/source-assets.txt")) << "the build's own pointer to its source stays in the build";

  RunResult r = RunFromRoot(binary, Headless());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("assets folder " + assets.string()), std::string::npos) << r.output;

  // The folder is renamed, not emptied, so the lookup fails on its name. The program must then
  // report both places it tried relative to the binary: bin/assets and share/veyra-runner/assets.
  fs::rename(assets, prefix / "share/veyra-runner/moved");
  RunResult none = RunFromRoot(binary, Headless());
  EXPECT_EQ(none.exitCode, 1) << none.output;
  EXPECT_NE(none.output.find("veyra-runner: no assets folder found"), std::string::npos) << none.output;
  EXPECT_NE(none.output.find("'" + (prefix / "bin/assets").string() + "'"), std::string::npos) << none.output;
  EXPECT_NE(none.output.find("'" + (prefix / "share/veyra-runner/assets").string() + "'"), std::string::npos) << none.output;
  EXPECT_NE(none.output.find("--assets DIR or VEYRA_ASSETS"), std::string::npos) << none.output;
}
