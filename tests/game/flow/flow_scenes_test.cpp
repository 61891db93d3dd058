// The flow's shipped scenes load without errors and carry what the game and the autopilot
// rely on: the named buttons, a first selected button, the VR viewer's start mode.
#include <gtest/gtest.h>

#include "framework/vr/universal_vr_viewer.h"
#include "game/flow/application_model.h"
#include "platform/engine/ui/event_system.h"
#include "tests/game/flow/flow_test_env.h"

namespace veyra_test {
namespace {

// These tests load the shipped scene files one after another and look at each after a single
// frame, enough for its objects to start but too short for the transit scenes to move on. They
// check the data other code depends on, such as object names, the first selection and the viewer's
// start mode, and leave the behaviour to the other flow tests.
class FlowScenesTest : public FlowTest {};

TEST_F(FlowScenesTest, EveryFlowSceneLoadsWithoutErrors) {
  ASSERT_NE(StartFlow(true), nullptr);  // the detour then stays for its ad
  Veyra::Internal::ExperienceAdSceneManager::sceneAfterAd = "MainMenu";  // where the detour leaves to
  // The transit scenes read their target from here, so it is set before the loop reaches them.
  ApplicationModel::nextScene = "MainMenu";
  for (const char* scene : FLOW_SCENES) {
    SCOPED_TRACE(scene);
    // Emptied for each scene, so a captured line is reported under the scene that caused it.
    engine::Log::ClearCapture();
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    engine->Step();
    EXPECT_EQ(ActiveScene(), scene);
    // A line fails the test if it is an error, or if it mentions "[mesh]" at whatever level.
    // ADD_FAILURE does not stop the test, so one run lists the bad lines of all scenes.
    for (auto& line : engine::Log::Captured())
      if (line.level == engine::LogLevel::Error || line.Format().find("[mesh]") != std::string::npos)
        ADD_FAILURE() << line.Format();
  }
}

TEST_F(FlowScenesTest, ButtonsAndTheirFirstSelectionAreWhereTheGameLooksForThem) {
  ASSERT_NE(StartFlow(false), nullptr);
  struct Case {
    const char* scene;
    std::vector<const char*> buttons;
    const char* first;
  };
  // The exit question starts on NoButton, so confirming without moving the selection returns to
  // the menu instead of quitting.
  for (const Case& c : {Case{"ExitScreen", {"YesButton", "NoButton"}, "NoButton"},
                        Case{"ExperienceReef", {"MenuButton"}, "MenuButton"},
                        Case{"ExperienceKelp", {"MenuButton"}, "MenuButton"},
                        Case{"ExperienceDeep", {"MenuButton"}, "MenuButton"},
                        Case{"ExperienceWreck", {"MenuButton"}, "MenuButton"}}) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene));
    engine->Step();
    for (const char* b : c.buttons) {
      engine::GameObject* go = engine::GameObject::Find(b);
      // A missing object ends the test here, because the component lookup below would go through a
      // null pointer.
      ASSERT_NE(go, nullptr) << b;
      EXPECT_NE(go->GetComponent<engine::Button>(), nullptr) << b;
    }
    auto* es = engine::FindObjectOfType<engine::EventSystem>();
    ASSERT_NE(es, nullptr);
    ASSERT_NE(es->firstSelectedGameObject, nullptr);
    EXPECT_EQ(es->firstSelectedGameObject->name, c.first);
  }
}

TEST_F(FlowScenesTest, TheTransitScenesAskForVROnAndOff) {
  // No VR runtime is installed: the test reads the mode each scene asks for, not whether the
  // switch succeeds.
  ASSERT_NE(StartFlow(false), nullptr);
  using M = Veyra::UniversalVRViewer::StartMode;
  for (auto [scene, mode] : {std::pair{"SwitchToVR", M::On}, std::pair{"SwitchToNormal", M::Off}}) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    engine->Step();
    ASSERT_NE(Veyra::UniversalVRViewer::_instance, nullptr) << scene;
    // The two scenes expect opposite modes, so an _instance left over from SwitchToVR would fail
    // the second pass.
    EXPECT_EQ(Veyra::UniversalVRViewer::_instance->startMode, mode) << scene;
  }
}

}  // namespace
}  // namespace veyra_test
