// A scene that cannot be loaded ends its load with a failure that names the cause, queued or
// async, and tells the sceneLoadFailed subscribers: whoever waits for the scene (a menu on its
// loading screen) can give up instead of waiting for ever. Nothing loaded is unloaded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/core/scene.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/platform/scene/test_components.h"
#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"

using namespace engine;
using namespace scenetest;

namespace {

constexpr const char* GOOD_LEVEL = R"({ "name": "Level", "objects": [
    { "name": "Track", "components": [ { "type": "Recorder", "label": "track" } ] } ] })";

struct Failure {
  std::string scene;
  std::string cause;
};

// How the level's file is damaged, and the words its cause must hold.
struct Damage {
  const char* name;
  // Makes scenes/Level.scene.json (or what stands in its place) below `assets`.
  void (*make)(const std::string& assets);
  const char* cause;
};

const Damage DAMAGES[] = {
    {"missing", [](const std::string&) {}, "scenes/Level.scene.json does not exist"},
    {"garbage JSON", [](const std::string& a) { engine::testing::WriteFile(a + "/scenes/Level.scene.json", "{ not json"); },
     "scenes/Level.scene.json: parse error at line 1"},
    {"not a scene", [](const std::string& a) { engine::testing::WriteFile(a + "/scenes/Level.scene.json", "[1, 2]"); },
     "scenes/Level.scene.json: expected an object"},
    {"empty", [](const std::string& a) { engine::testing::WriteFile(a + "/scenes/Level.scene.json", ""); },
     "scenes/Level.scene.json"},
    {"a folder", [](const std::string& a) { std::filesystem::create_directory(a + "/scenes/Level.scene.json"); },
     "scenes/Level.scene.json is a folder, not a regular file"},
    // Opened for reading, a FIFO with no writer would block the frame for ever.
    {"a FIFO", [](const std::string& a) { ASSERT_EQ(::mkfifo((a + "/scenes/Level.scene.json").c_str(), 0600), 0); },
     "scenes/Level.scene.json is a pipe (FIFO), not a regular file"},
    {"a link out of the assets", [](const std::string& a) {
       engine::testing::WriteFile(a + "/../outside.scene.json", GOOD_LEVEL);
       std::filesystem::create_symlink(a + "/../outside.scene.json", a + "/scenes/Level.scene.json");
     },
     "scenes/Level.scene.json leads outside the assets folder"},
};

class FailedLoadTest : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    assets = root.Path() + "/assets";
    std::filesystem::create_directories(assets + "/scenes");
    engine::testing::WriteFile(assets + "/scenes/Main.scene.json",
                       R"({ "name": "Main", "objects": [ { "name": "Hub" } ] })");
    Paths::SetAssetsFolder(assets);
    Resources::ClearCache();
    RegisterTestComponents();
    BuildList list;
    list.Add("Main", "scenes/Main.scene.json");
    list.Add("Level", "scenes/Level.scene.json");
    SceneManager::SetBuildList(list);
    Log::BeginCapture();
    failedId = SceneManager::sceneLoadFailed().Add(
        [this](const std::string& scene, const std::string& cause) { failures.push_back({scene, cause}); });
    loadedId = SceneManager::sceneLoaded().Add([this](Scene* s, LoadSceneMode) { loaded.push_back(s->name); });
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    engine.Step();
    main = SceneManager::GetActiveScene();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->name, "Main");
    loaded.clear();
    GetParam().make(assets);
  }
  void TearDown() override {
    (void)SceneManager::sceneLoadFailed().Remove(failedId);
    (void)SceneManager::sceneLoaded().Remove(loadedId);
    Log::EndCapture();
  }
  void ExpectNothingUnloaded() {
    EXPECT_EQ(SceneManager::GetActiveScene(), main);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_NE(GameObject::Find("Hub"), nullptr);
    EXPECT_TRUE(loaded.empty());
  }

  engine::testing::TempFolder root;
  std::string assets;
  Engine engine;
  Scene* main = nullptr;
  std::vector<Failure> failures;
  std::vector<std::string> loaded;
  int failedId = 0, loadedId = 0;
};

TEST_P(FailedLoadTest, AQueuedLoadEndsByTellingTheFailureAndItsCause) {
  const Damage& d = GetParam();
  ASSERT_TRUE(SceneManager::LoadScene("Level")) << "in the build list: found now, read at the frame's end";
  engine.Step();
  ASSERT_EQ(failures.size(), 1u) << d.name;
  EXPECT_EQ(failures[0].scene, "Level");
  EXPECT_NE(failures[0].cause.find(d.cause), std::string::npos) << d.name << ": " << failures[0].cause;
  EXPECT_EQ(failures[0].cause.find(assets), std::string::npos) << "named by its asset path: " << failures[0].cause;
  EXPECT_TRUE(HasError("Scene 'Level' couldn't be loaded: " + failures[0].cause));
  ExpectNothingUnloaded();
  engine.Run(3);
  EXPECT_EQ(failures.size(), 1u) << "told once";
}

TEST_P(FailedLoadTest, AnAsyncLoadIsDoneAndFailedWithTheCause) {
  const Damage& d = GetParam();
  std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync("Level");
  std::string seen;
  op->OnCompleted([&](AsyncOperation& o) { seen = o.error(); });
  for (int frame = 0; frame < 5 && !op->isDone(); ++frame) engine.Step();
  ASSERT_TRUE(op->isDone()) << d.name << ": the load never ended";
  EXPECT_TRUE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  EXPECT_EQ(op->scene(), nullptr);
  EXPECT_NE(op->error().find(d.cause), std::string::npos) << d.name << ": " << op->error();
  EXPECT_EQ(seen, op->error());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].scene, "Level");
  EXPECT_EQ(failures[0].cause, op->error());
  ExpectNothingUnloaded();
}

INSTANTIATE_TEST_SUITE_P(Damages, FailedLoadTest, ::testing::ValuesIn(DAMAGES),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

class UnknownSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetAssetsFolder(DataFolder());
    Resources::ClearCache();
    Log::BeginCapture();
    SceneManager::sceneLoadFailed().Add(
        [this](const std::string& scene, const std::string& cause) { failures.push_back({scene, cause}); });
  }
  void TearDown() override { Log::EndCapture(); }
  Engine engine;
  std::vector<Failure> failures;
};

// A name the build list does not know is refused at once (false, a failed operation) and
// told like any other failure at the end of the frame, for callers that ignore the answer.
TEST_F(UnknownSceneTest, UnknownNamesAndIndexesAreToldAtTheEndOfTheFrame) {
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_FALSE(SceneManager::LoadScene(99));
  auto op = SceneManager::LoadSceneAsync("Elsewhere");
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_NE(op->error().find("not in the build list"), std::string::npos) << op->error();
  EXPECT_TRUE(failures.empty()) << "not from inside the caller";
  engine.Step();
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0].scene, "Nowhere");
  EXPECT_NE(failures[0].cause.find("not in the build list"), std::string::npos);
  EXPECT_EQ(failures[1].scene, "#99");
  EXPECT_NE(failures[1].cause.find("the build list has"), std::string::npos);
  EXPECT_EQ(failures[2].scene, "Elsewhere");
}

// A scene that parses but names a component nobody registered loads without it, with the
// error logged (the scene's other objects still work): that is no failed load.
TEST_F(UnknownSceneTest, AnUnknownComponentIsAnErrorInALoadedScene) {
  engine::testing::TempFolder root;
  std::filesystem::create_directories(root.Path() + "/scenes");
  engine::testing::WriteFile(root.Path() + "/scenes/Odd.scene.json", R"({ "name": "Odd", "objects": [
      { "name": "Kept", "components": [ { "type": "NoSuchComponent" } ] } ] })");
  Paths::SetAssetsFolder(root.Path());
  ASSERT_TRUE(SceneManager::LoadScene("scenes/Odd.scene.json"));
  engine.Step();
  EXPECT_TRUE(failures.empty());
  ASSERT_NE(SceneManager::GetSceneByName("Odd"), nullptr);
  EXPECT_NE(GameObject::Find("Kept"), nullptr);
  EXPECT_TRUE(HasError("unknown component type 'NoSuchComponent'"));
}

}  // namespace
