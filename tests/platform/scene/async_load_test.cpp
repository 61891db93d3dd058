/*
 * Loads scenes through SceneManager::LoadSceneAsync and follows the returned AsyncOperation frame
 * by frame. The work advances inside engine steps: the file is read and parsed, objects are built
 * in batches, and activation then wakes them and lists the scene. The tests check progress,
 * callbacks and scene state at each stage, for held, overlapping and failing loads. They share
 * g_events and the captured log, which the fixture resets before each test.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/scene.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/platform/scene/test_components.h"

using namespace engine;
using namespace scenetest;

namespace {

class AsyncLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetAssetsFolder(DataFolder());
    // Drops assets cached by an earlier test, so that each test reads its files from the data
    // folder set above.
    Resources::ClearCache();
    RegisterTestComponents();
    g_events.clear();
    Log::BeginCapture();
  }
  void TearDown() override { Log::EndCapture(); }
  Engine engine;
};

TEST_F(AsyncLoadTest, ProgressRisesOverFramesAndHoldsUntilActivationIsAllowed) {
  SceneManager::SetAsyncObjectsPerFrame(2);  // Chunked has 6 objects: three frames of building
  Scene* start = SceneManager::GetActiveScene();
  std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync("Chunked");
  ASSERT_NE(op, nullptr);
  // This must be set before the first step; otherwise the scene would activate as soon as its
  // objects are built.
  op->allowSceneActivation = false;
  int completed = 0;
  op->OnCompleted([&](AsyncOperation& o) {
    ++completed;
    EXPECT_TRUE(o.isDone());
  });
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);

  std::vector<float> seen;
  for (int frame = 0; frame < 8; ++frame) {
    engine.Step();
    seen.push_back(op->progress());
  }
  // Read and parsed, then 2 of 6, 4 of 6, 6 of 6 built, then held.
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_FLOAT_EQ(seen[0], 0.1f);
  // Building covers the range from 0.1 to 0.9 in proportion to the objects made: 2 of 6 gives 0.1
  // + 0.8 * 2 / 6, about 0.367, and 4 of 6 gives about 0.633.
  EXPECT_NEAR(seen[1], 0.1f + 0.8f / 3, 1e-5);
  EXPECT_NEAR(seen[2], 0.1f + 1.6f / 3, 1e-5);
  for (size_t i = 3; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], 0.9f) << "frame " << i;
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(g_events.empty()) << "nothing built so far has woken";
  EXPECT_EQ(SceneManager::GetActiveScene(), start);
  EXPECT_EQ(SceneManager::GetSceneByName("Chunked"), nullptr) << "a scene still loading is not listed";
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(GameObject::Find("Block 0"), nullptr);

  op->allowSceneActivation = true;
  // One step is enough here, because all six objects are built and activation is the one stage
  // left.
  engine.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  Scene* chunked = SceneManager::GetSceneByName("Chunked");
  ASSERT_NE(chunked, nullptr);
  EXPECT_EQ(op->scene(), chunked);
  EXPECT_EQ(SceneManager::GetActiveScene(), chunked);
  EXPECT_EQ(chunked->rootCount(), 6u);
  // The count is still 1 because the default load mode replaces the start scene instead of adding
  // to it.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(g_events.size(), 12u) << "six Awake/OnEnable pairs, all at activation";

  int late = 0;
  op->OnCompleted([&](AsyncOperation&) { ++late; });
  EXPECT_EQ(late, 1) << "a callback added after completion runs at once";
}

TEST_F(AsyncLoadTest, AllowedLoadsCompleteAndRunSceneLoadedInOrder) {
  std::vector<std::string> loaded;
  SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name); });
  auto first = SceneManager::LoadSceneAsync("Level");
  // Index 2 is the place of "Chunked" in the build list. This load is requested while the first is
  // still pending, and the two must finish in request order.
  auto second = SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive);
  EXPECT_TRUE(engine.RunUntil([&] { return first->isDone() && second->isDone(); }, 20));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Level", "Chunked"}));
  // An additive load leaves the active scene alone, so "Level" stays active and both scenes are
  // listed.
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "Level");
  EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(AsyncLoadTest, UnknownOrBrokenScenesGiveFailedOperations) {
  // A name that cannot be found fails within the call itself, with no frame needed. The caller
  // still gets an operation and not null, so it can be queried as usual.
  auto unknown = SceneManager::LoadSceneAsync("Nowhere");
  ASSERT_NE(unknown, nullptr);
  EXPECT_TRUE(unknown->isDone());
  EXPECT_TRUE(unknown->failed());
  EXPECT_TRUE(HasError("Scene 'Nowhere' couldn't be loaded"));

  Scene* start = SceneManager::GetActiveScene();
  auto broken = SceneManager::LoadSceneAsync("BadJson");
  bool called = false;
  // The callback is added before any frame has run, so it shows that completion callbacks also run
  // for a load that fails, with failed() already set.
  broken->OnCompleted([&](AsyncOperation& o) { called = o.failed(); });
  engine.Run(3);
  EXPECT_TRUE(broken->isDone());
  EXPECT_TRUE(broken->failed());
  EXPECT_TRUE(called);
  EXPECT_FLOAT_EQ(broken->progress(), 0.0f);
  EXPECT_EQ(SceneManager::GetActiveScene(), start) << "nothing unloaded";
  EXPECT_TRUE(HasError("scenes/BadJson.scene.json: parse error at line 1"));
}

}  // namespace
