// GazeCrosshair: the shipped reticle prefab, showing and switching the reticle, its
// placement at the depth of what it is over, and the scene gaze on responders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/core_components.h"
#include "framework/input/gaze_crosshair.h"
#include "framework/input/gvr_gaze_responder.h"
#include "framework/input/touch_mouse_as_gaze.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/ui_components.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace {

using namespace engine;
using Veyra::GazeCrosshair;

/// A scene object that records the gaze calls it gets.
class RecordingResponder : public Behaviour, public Veyra::IGvrGazeResponder {
 public:
  void OnGazeEnter() override { calls.push_back(name() + " enter"); }
  void OnGazeExit() override { calls.push_back(name() + " exit"); }
  void OnGazeTrigger() override { calls.push_back(name() + " trigger"); }
  std::vector<std::string> calls;
};

class GazeCrosshairTest : public uitest::UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Screen::SetResolution(800, 600);
    Veyra::RegisterCoreComponents();
    RegisterUIComponents();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camera = camGo->AddComponent<Camera>();
  }
  void TearDown() override {
    Screen::Reset();
    UIFixture::TearDown();
  }
  GazeCrosshair* MakeReticle() {
    GameObject* go = InstantiatePrefab("prefabs/vr/reticle.json", camera->gameObject());
    return go ? go->GetComponent<GazeCrosshair>() : nullptr;
  }
  RecordingResponder* MakeTarget(const std::string& name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(at);
    go->AddComponent<BoxCollider>();
    return go->AddComponent<RecordingResponder>();
  }
  veyra_test::SceneRef<Camera> camera{"camera"};
};

TEST_F(GazeCrosshairTest, ThePrefabPlacesItsReticleAtTheDefaultDistanceWithItsScale) {
  camera->transform()->set_position({1, 2, 3});
  camera->transform()->set_eulerAngles({0, 90, 0});  // looking along +x
  GazeCrosshair* reticle = MakeReticle();
  ASSERT_NE(reticle, nullptr);
  ASSERT_NE(reticle->crosshair, nullptr) << "the visual is wired in the prefab";
  EXPECT_EQ(reticle->crosshair->gameObject()->parent(), reticle->gameObject());
  for (const LogEntry& e : Log::Captured()) EXPECT_LT(e.level, LogLevel::Warning) << e.Format();
  Step();
  Vector3 p = reticle->GetCrosshairPosition();
  EXPECT_NEAR(p.x, 5, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(reticle->crosshair->localScale().x, 0.04f, 1e-6);
  EXPECT_TRUE(reticle->IsVisible());

  reticle->SetCrosshairDistance(2);
  EXPECT_NEAR(reticle->GetCrosshairPosition().x, 3, 1e-4);
  EXPECT_NEAR(reticle->crosshair->localScale().z, 0.02f, 1e-6) << "same apparent size at any depth";
}

TEST_F(GazeCrosshairTest, ShowingNeedsTheReticleSwitchedOn) {
  GazeCrosshair* reticle = MakeReticle();
  ASSERT_NE(reticle, nullptr);
  GameObject* visual = reticle->crosshair->gameObject();
  reticle->EnableCrosshair(false);
  EXPECT_FALSE(reticle->IsEnabled());
  EXPECT_FALSE(visual->activeSelf());
  reticle->ShowCrosshair(true);
  EXPECT_FALSE(visual->activeSelf()) << "a switched-off reticle stays hidden";
  EXPECT_FALSE(reticle->IsVisible());
  reticle->EnableCrosshair(true);
  EXPECT_TRUE(visual->activeSelf());
  EXPECT_TRUE(reticle->IsVisible());
  reticle->ShowCrosshair(false);
  EXPECT_FALSE(reticle->IsVisible());
  EXPECT_TRUE(reticle->IsEnabled());
  reticle->ShowCrosshair(true);

  // Switched off, a gaze frame hides it whatever it is over.
  reticle->EnableCrosshair(false);
  RaycastResult over;
  over.gameObject = visual;
  over.distance = 2;
  visual->SetActive(true);
  reticle->OnUpdateOverUI(over);
  EXPECT_FALSE(visual->activeSelf());
}

TEST_F(GazeCrosshairTest, TheReticleTakesTheDepthOfWhatItIsOver) {
  GazeCrosshair* reticle = MakeReticle();
  ASSERT_NE(reticle, nullptr);
  Step();
  GameObject* element = GameObject::Create("element");
  struct Case {
    bool depthAlign, depthAlign3D, overUI;
    float uiDistance, sceneDistance, expected;
  };
  const Case cases[] = {
      {true, true, true, 2.5f, 1.5f, 2.5f},     // a UI hit wins over a nearer scene hit
      {true, true, false, 0, 1.5f, 1.5f},       // no UI: the scene object's depth
      {true, true, false, 0, 6.0f, 4.0f},       // a scene object farther than the default: the default
      {true, true, false, 0, 0, 4.0f},          // nothing hit
      {false, true, true, 2.5f, 3.0f, 3.0f},    // UI depth not followed
      {false, false, true, 2.5f, 3.0f, 4.0f},   // neither followed
      {true, false, false, 0, 1.5f, 4.0f},      // scene depth not followed
  };
  for (const Case& c : cases) {
    reticle->depthAlign = c.depthAlign;
    reticle->depthAlign3D = c.depthAlign3D;
    reticle->_hitDistanceScenery = c.sceneDistance;
    RaycastResult r;
    if (c.overUI) {
      r.gameObject = element;
      r.distance = c.uiDistance;
    }
    reticle->OnUpdateOverUI(r);
    EXPECT_NEAR(reticle->GetCrosshairPosition().z, c.expected, 1e-4)
        << "depthAlign " << c.depthAlign << " depthAlign3D " << c.depthAlign3D << " over UI " << c.overUI
        << " scene " << c.sceneDistance;
    EXPECT_NEAR(reticle->crosshair->localScale().x, 0.01f * c.expected, 1e-6);
  }
}

TEST_F(GazeCrosshairTest, OnlyWhenOverUIShowsTheReticleOverAnElementOnly) {
  GazeCrosshair* reticle = MakeReticle();
  ASSERT_NE(reticle, nullptr);
  reticle->onlyWhenOverUI = true;
  Step();
  EXPECT_FALSE(reticle->IsVisible()) << "hidden from the start";
  GameObject* element = GameObject::Create("element");
  RaycastResult over;
  over.gameObject = element;
  over.distance = 3;
  reticle->OnUpdateOverUI(over);
  EXPECT_TRUE(reticle->IsVisible());
  reticle->OnUpdateOverUI(RaycastResult{});
  EXPECT_FALSE(reticle->IsVisible());
  reticle->OnUpdateOverUI(over);
  EXPECT_TRUE(reticle->IsVisible()) << "and back over one";
}

TEST_F(GazeCrosshairTest, SceneGazeEntersAndLeavesRespondersButNeverTriggers) {
  GazeCrosshair* reticle = MakeReticle();
  ASSERT_NE(reticle, nullptr);
  RecordingResponder* near = MakeTarget("near", {0, 0, 3});
  RecordingResponder* far = MakeTarget("far", {0, 0, 20});  // beyond the ray's 10 units
  Step(2);
  EXPECT_EQ(near->calls, std::vector<std::string>{"near enter"});
  EXPECT_EQ(reticle->CurrentGazeObject(), near);
  EXPECT_NEAR(reticle->_hitDistanceScenery, 2.5f, 1e-3) << "the box's near face, from the eye";
  Step(3);
  EXPECT_EQ(near->calls.size(), 1u) << "the same responder: nothing more";

  // Looking away: exit, and no depth any more.
  camera->transform()->set_eulerAngles({0, 180, 0});
  Step();
  EXPECT_EQ(near->calls, (std::vector<std::string>{"near enter", "near exit"}));
  EXPECT_EQ(reticle->_hitDistanceScenery, 0);
  EXPECT_EQ(reticle->CurrentGazeObject(), nullptr);
  EXPECT_TRUE(far->calls.empty());

  // Switching the reticle off or the range to zero lets go of the responder.
  camera->transform()->set_eulerAngles({0, 0, 0});
  Step();
  reticle->EnableCrosshair(false);
  Step();
  EXPECT_EQ(near->calls.back(), "near exit");
  reticle->EnableCrosshair(true);
  Step();
  EXPECT_EQ(near->calls.back(), "near enter");
  reticle->rayCastObjectDistance = 0;
  Step();
  EXPECT_EQ(near->calls.back(), "near exit");
  EXPECT_EQ(near->calls.size(), 6u);

  // A collider without a responder ends the current one's gaze too.
  reticle->rayCastObjectDistance = 10;
  Step();
  GameObject* wall = GameObject::Create("wall");
  wall->transform()->set_position({0, 0, 1.5f});
  wall->transform()->set_localScale({1, 1, 0.1f});
  wall->AddComponent<BoxCollider>();
  Step(2);
  EXPECT_EQ(near->calls.back(), "near exit");
  EXPECT_EQ(reticle->CurrentGazeObject(), nullptr);
  EXPECT_GT(reticle->_hitDistanceScenery, 0);

  // A destroyed responder is simply forgotten.
  Object::Destroy(wall);
  Step(2);
  EXPECT_EQ(reticle->CurrentGazeObject(), near);
  Object::Destroy(near->gameObject());
  Step(2);
  EXPECT_EQ(reticle->CurrentGazeObject(), nullptr);
}

TEST_F(GazeCrosshairTest, TouchOrMouseActsAsGazeOnSceneObjects) {
  RecordingResponder* target = MakeTarget("target", {0, 0, 3});
  auto* touch = GameObject::Create("TouchMouseAsGaze")->AddComponent<Veyra::TouchMouseAsGaze>();
  const Vector2 onTarget{400, 300}, beside{20, 20};

  // Press only: a trigger on the press, no enter or exit.
  MoveMouse(onTarget);
  EXPECT_TRUE(target->calls.empty());
  Press(onTarget);
  EXPECT_EQ(target->calls, std::vector<std::string>{"target trigger"});
  Release(onTarget);
  Press(beside);
  Release(beside);
  input.FeedTouch(0, TouchPhase::Began, onTarget);
  Step();
  input.FeedTouch(0, TouchPhase::Ended, onTarget);
  Step();
  EXPECT_EQ(target->calls, (std::vector<std::string>{"target trigger", "target trigger"})) << "a finger as well";

  // Hover as well: enter and exit follow the pointer, the press triggers the current one.
  target->calls.clear();
  touch->gazeSelectOnly = false;
  MoveMouse(onTarget);
  EXPECT_EQ(target->calls, std::vector<std::string>{"target enter"});
  Press(onTarget);
  Release(onTarget);
  MoveMouse(beside);
  EXPECT_EQ(target->calls, (std::vector<std::string>{"target enter", "target trigger", "target exit"}));
  EXPECT_EQ(touch->CurrentGazeObject(), nullptr);

  // No range: the current responder is let go.
  MoveMouse(onTarget);
  touch->rayCastObjectDistance = 0;
  Step();
  EXPECT_EQ(target->calls.back(), "target exit");
  Press(onTarget);
  EXPECT_EQ(target->calls.back(), "target exit") << "nothing is triggered without a range";
}

}  // namespace
