// The build switches on a started framework: a hand-controller build ("DAYDREAM") shows the
// recentring hint and hides the canvases it does without; other builds do the opposite.
#include "game/misc/build_switches.h"

#include <gtest/gtest.h>

#include "game/misc/build_query.h"
#include "tests/framework/core/framework_test_env.h"

namespace {

// Starts the framework with a chosen set of build flags, so that a test can create the switch
// components afterwards and read what they did to their own objects.
class BuildSwitchesTest : public veyra_test::FrameworkTest {
 protected:
  void StartWithFlags(const std::string& flags) {
    // The text goes in after the key without quotes, so it must be a JSON array itself: "[]"
    // becomes "flags": [].
    UseSettings(veyra_test::SettingsJson(R"("flags": )" + flags));
    WatchInitComplete();
    MakeRoot([](Veyra::VyApi& api) { api.actionReady = Veyra::ActionReady::Nothing; });
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
    ASSERT_TRUE(RunUntilStarted());
  }
};

TEST_F(BuildSwitchesTest, EachSwitchFollowsTheBuildFlags) {
  struct Case {
    const char* flags;
    bool daydream;
  };
  // The LOW_END row shows that carrying some flag is not enough: the result must match the empty
  // list.
  for (const Case c : {Case{R"(["DAYDREAM"])", true}, Case{R"(["LOW_END"])", false}, Case{"[]", false}}) {
    SCOPED_TRACE(c.flags);
    Restart();
    StartWithFlags(c.flags);
    EXPECT_EQ(GameBuild::HasFlag("DAYDREAM"), c.daydream);
    engine::GameObject* recenter = engine::GameObject::Create("Recenter");
    recenter->AddComponent<RecenteringDialog>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<CanvasActivation>();
    // Read before any Step, so the switches must already have acted inside AddComponent.
    EXPECT_EQ(recenter->activeSelf(), c.daydream);
    EXPECT_EQ(canvas->activeSelf(), !c.daydream);
    engine->Step();
    EXPECT_EQ(recenter->activeSelf(), c.daydream) << "acts once, when created";
  }
}

}  // namespace
