// The flow's shipped scenes load without errors and carry what the game and the autopilot
// rely on: the named buttons, a first selected button, the VR viewer's start mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/input/control_input.h"
#include "framework/input/easy_ui_select.h"
#include "framework/input/gaze_interaction.h"
#include "framework/vr/universal_vr_viewer.h"
#include "framework/vr/gyro_camera.h"
#include "game/flow/application_model.h"
#include "game/hud/game_play_gameover_screen.h"
#include "game/misc/vr_canvas_placement.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/text.h"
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
  Veyra::Internal::ExperienceAdSceneManager::sceneAfterAd() = "MainMenu";  // where the detour leaves to
  ApplicationModel::nextScene() = "MainMenu";
  for (const char* scene : FLOW_SCENES) {
    SCOPED_TRACE(scene);
    engine::Log::ClearCapture();
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    engine->Step();
    EXPECT_EQ(ActiveScene(), scene);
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
      ASSERT_NE(go, nullptr) << b;
      EXPECT_NE(go->GetComponent<engine::Button>(), nullptr) << b;
    }
    auto* es = engine::FindObjectOfType<engine::EventSystem>();
    ASSERT_NE(es, nullptr);
    ASSERT_NE(es->firstSelectedGameObject, nullptr);
    EXPECT_EQ(es->firstSelectedGameObject->name, c.first);
    // The kept selection for keyboard, gamepad and remote comes back to the same button.
    auto* select = engine::FindObjectOfType<Veyra::EasyUiSelect>();
    ASSERT_NE(select, nullptr);
    ASSERT_NE(select->firstSelected, nullptr);
    EXPECT_EQ(select->firstSelected->name, c.first);
    for (const char* b : c.buttons)
      EXPECT_NE(engine::GameObject::Find(b)->GetComponent<Veyra::GazeInteraction>(), nullptr) << b << " takes gaze";
  }
}

// The keyboard's and gamepad's choice must show: a focused answer of the exit question, the
// game-over screen or an experience that looks like the others leaves the player guessing
// which one Enter picks.
TEST_F(FlowScenesTest, EveryButtonShowsClearlyWhichOneHasTheKeyboardFocus) {
  ASSERT_NE(StartFlow(false), nullptr);
  for (const char* scene : {"ExitScreen", "GamePlayGameOver", "ExperienceReef", "ExperienceKelp", "ExperienceDeep",
                            "ExperienceWreck"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    engine->Step();
    int checked = 0;
    for (engine::Selectable* s : engine::FindObjectsOfType<engine::Selectable>(true)) {
      if (!s->interactable() || s->transition != engine::Selectable::Transition::ColorTint) continue;
      ASSERT_NE(s->targetGraphic, nullptr) << s->gameObject()->name;
      const engine::Color base = s->targetGraphic->color;
      auto shown = [&](engine::Color tint) { return base * (tint * s->colors.colorMultiplier); };
      const engine::Color normal = shown(s->colors.normalColor), focused = shown(s->colors.selectedColor);
      const float apart = std::max({std::abs(normal.r - focused.r), std::abs(normal.g - focused.g),
                                    std::abs(normal.b - focused.b)});
      EXPECT_GE(apart, 0.15f) << s->gameObject()->name << ": focused and unfocused look the same";
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

TEST_F(FlowScenesTest, TheTransitScenesAskForVROnAndOff) {
  ASSERT_NE(StartFlow(false), nullptr);
  using M = Veyra::UniversalVRViewer::StartMode;
  for (auto [scene, mode] : {std::pair{"SwitchToVR", M::On}, std::pair{"SwitchToNormal", M::Off}}) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    engine->Step();
    ASSERT_NE(Veyra::UniversalVRViewer::_instance(), nullptr) << scene;
    EXPECT_EQ(Veyra::UniversalVRViewer::_instance()->startMode, mode) << scene;
  }
}

// In VR a screen canvas would be cut in two by the eyes' halves: each flow scene's canvas
// becomes a panel in front of the head, hit through the VR camera where the reticle points,
// and goes back over the screen when VR goes off.
TEST_F(FlowScenesTest, InVRTheScreensArePanelsInFrontOfTheHeadThatTheGazeCanHit) {
  ASSERT_NE(StartFlow(false), nullptr);
  InstantVRRuntime* vr = UseInstantVR(true);
  const std::pair<const char*, const char*> screens[] = {
      {"ExitScreen", "YesButton"}, {"ExitScreen", "NoButton"}, {"ExperienceReef", "MenuButton"}};
  for (auto [scene, element] : screens) {
    SCOPED_TRACE(scene);
    vr->on = true;
    ASSERT_TRUE(Enter(scene));
    auto* placement = engine::FindObjectOfType<VRCanvasPlacement>();
    ASSERT_NE(placement, nullptr);
    auto* canvas = placement->GetComponent<engine::Canvas>();
    EXPECT_TRUE(placement->placed());
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::WorldSpace);
    engine::Camera* head = Veyra::VyApi::VR()->GetVRCamera();
    ASSERT_NE(head, nullptr);
    const engine::Vector3 ahead = placement->transform()->position() - head->transform()->position();
    EXPECT_NEAR(ahead.Magnitude(), placement->distance, 1e-3f);
    EXPECT_NEAR(engine::Vector3::Dot(ahead.Normalized(), head->transform()->forward()), 1.0f, 1e-3f);
    auto* es = engine::FindObjectOfType<engine::EventSystem>();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr) << "the reticle shows what is chosen, not a kept selection";

    // Looking at the element's middle, the canvas's raycaster hits it.
    engine::GameObject* target = engine::GameObject::Find(element);
    ASSERT_NE(target, nullptr);
    engine::Vector3 sum;
    for (const engine::Vector3& c : target->GetComponent<engine::RectTransform>()->GetWorldCorners()) sum = sum + c;
    const engine::Vector3 screen = head->WorldToScreenPoint(sum * 0.25f);
    EXPECT_GT(screen.z, 0) << "in front of the head";
    engine::PointerEventData pointer;
    pointer.position = {screen.x, screen.y};
    std::vector<engine::RaycastResult> hits;
    canvas->GetComponent<engine::GraphicRaycaster>()->Raycast(pointer, hits);
    bool hit = false;
    for (const auto& h : hits)
      for (engine::GameObject* g = h.gameObject; g; g = g->parent()) hit = hit || g == target;
    EXPECT_TRUE(hit) << "the gaze hits " << element;

    vr->on = false;
    Frame();
    EXPECT_FALSE(placement->placed());
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceOverlay) << "back over the screen";
  }
  // Hints that name desktop keys and dragging say what a player in a headset does instead.
  vr->on = true;
  ASSERT_TRUE(Enter("ExperienceReef"));
  auto* hint = engine::GameObject::Find("Hint")->GetComponent<engine::Text>();
  EXPECT_EQ(hint->text, "Look around \u00b7 look at Menu to go back \u00b7 Esc leaves VR");
  vr->on = false;
  Frame();
  EXPECT_EQ(hint->text, "Drag or arrow keys to look around \u00b7 Esc for the menu");

  // Once a key has been used, Enter (or A) clicks the button looked at: the hint says so.
  vr->on = true;
  ASSERT_TRUE(Enter("GamePlayGameOver"));
  hint = engine::GameObject::Find("Hint")->GetComponent<engine::Text>();
  EXPECT_EQ(hint->text, "Look at a button to choose \u00b7 Esc: Menu");
  input.FeedKey(engine::KeyCode::DownArrow, true);
  Frame();
  input.FeedKey(engine::KeyCode::DownArrow, false);
  Frame();
  ASSERT_TRUE(Veyra::VyApi::Input()->WasControllerUsed());
  EXPECT_EQ(hint->text, "Look at a button, then Enter or A to choose \u00b7 Esc: Menu");
  EXPECT_EQ(hint->fontSize, 28) << "larger on a panel a few metres off";
  EXPECT_EQ(hint->Layout().lines.size(), 1u);
  EXPECT_FALSE(hint->Layout().truncated);
  ASSERT_TRUE(Enter("ExperienceKelp"));
  hint = engine::GameObject::Find("Hint")->GetComponent<engine::Text>();
  EXPECT_EQ(hint->text, "Look around \u00b7 look at Menu, press Enter or A \u00b7 Esc leaves VR");
  EXPECT_EQ(hint->Layout().lines.size(), 1u);
  vr->on = false;
  Frame();
  EXPECT_EQ(hint->text, "Drag or arrow keys to look around \u00b7 Esc for the menu");
}

// After a run the head may point anywhere: in VR the game-over screen makes the view
// direction straight ahead (the gyroscope's yaw calibration, then the head rig's centring)
// and puts its panel there.
TEST_F(FlowScenesTest, InVRTheGameOverScreenRecentresTheHeadOnItsPanel) {
  ASSERT_NE(StartFlow(false), nullptr);
  UseInstantVR(true);
  input.SetGyroPresent(true);
  input.SetGyroAttitude(engine::Quaternion::Euler(10, 35, 0));  // looking 35 degrees to the right, a little down
  ASSERT_TRUE(engine::SceneManager::LoadScene("GamePlayGameOver"));
  Frame();
  ASSERT_EQ(ActiveScene(), "GamePlayGameOver");
  engine::Camera* head = Veyra::VyApi::VR()->GetVRCamera();
  ASSERT_NE(head, nullptr);
  // The stereo rig gives the VR camera its gyroscope camera as the scene loads.
  head->gameObject()->AddComponent<Veyra::GyroCamera>();
  Frame();
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0, head->transform()->eulerAngles().y), 35, 0.5f) << "the head is turned";
  Frames(0.2);
  auto* screen = engine::FindObjectOfType<GamePlayGameoverScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->HeadRecentred());
  engine::Transform* rig = head->transform()->parent();
  ASSERT_NE(rig, nullptr);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(rig->eulerAngles().y, head->transform()->eulerAngles().y), 0, 0.5f)
      << "the view faces the rig's forward";
  auto* panel = engine::FindObjectOfType<VRCanvasPlacement>();
  ASSERT_NE(panel, nullptr);
  engine::Vector3 toPanel = panel->transform()->position() - head->transform()->position();
  engine::Vector3 forward = head->transform()->forward();
  toPanel.y = forward.y = 0;
  EXPECT_NEAR(engine::Vector3::Dot(toPanel.Normalized(), forward.Normalized()), 1.0f, 1e-3f) << "the panel is straight ahead";
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0, head->transform()->eulerAngles().x), 10, 0.5f) << "the pitch is the head's own";
}

}  // namespace
}  // namespace veyra_test
