// The demo scene's overlay answers the pointer: the button makes the jet hop, the slider
// sets its speed, and the camera turns with the simulated head.
#include "app/demo_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/prefs/player_prefs.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/ui/ui_display.h"

using namespace engine;
namespace fs = std::filesystem;

class DemoSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs = fs::temp_directory_path() / ("veyra-demo-prefs-" + std::to_string(::getpid()) + ".json");
    PlayerPrefs::UseFile(prefs.string());
    UIDisplay::SetSize({1280, 720});
    ASSERT_TRUE(input().LoadConfig(InputConfig::DefaultPath()));
    app::BuildDemoScene();
    engine.Step();
  }
  void TearDown() override { fs::remove(prefs); }
  Input& input() { return engine.System<InputSystem>().input(); }
  void Press(Vector2 at, bool down) {
    input().FeedMouseMove(at);
    input().FeedMouseButton(0, down);
    engine.Step();
  }

  Engine engine;
  fs::path prefs;
};

TEST_F(DemoSceneTest, TheHopButtonMakesTheJetHopAndTheSliderSetsItsSpeed) {
  GameObject* jet = GameObject::Find("Jet");
  ASSERT_NE(jet, nullptr);
  EXPECT_FLOAT_EQ(app::DemoProgress().jetSpeed, 6);

  Press({1170, 48}, true);  // the button sits in the bottom-right corner, 180 x 56
  Press({1170, 48}, false);
  EXPECT_EQ(app::DemoProgress().hops, 1);
  engine.Run(20);
  EXPECT_GT(jet->transform()->localPosition().y, 2.5f) << "the jet is up in the air";
  engine.Run(60);
  EXPECT_FLOAT_EQ(jet->transform()->localPosition().y, 1.5f) << "and lands again";

  Press({640, 360}, true);  // a click on the water is no click on the button
  Press({640, 360}, false);
  EXPECT_EQ(app::DemoProgress().hops, 1);

  Press({20 + 280 * 0.75f, 33}, true);  // three quarters along the 2..12 slider
  EXPECT_NEAR(app::DemoProgress().jetSpeed, 9.5f, 1e-4);
  Press({20 + 280 * 0.75f, 33}, false);
}

TEST_F(DemoSceneTest, TheCameraTurnsWithTheHead) {
  GameObject* camera = GameObject::Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  Vector3 before = camera->transform()->forward();
  input().SetGyroPresent(true);
  input().SetGyroAttitude(Quaternion::Euler(0, 30, 0));
  engine.Run(2);  // a gyroscope that appears after the start is used too
  Vector3 after = camera->transform()->forward();
  EXPECT_LT(before.x, 0.01f);
  EXPECT_GT(after.x, 0.4f) << "looking right";
}
