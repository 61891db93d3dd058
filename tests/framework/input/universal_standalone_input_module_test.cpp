// UniversalStandaloneInputModule: dwell clicks on the real-time clock, taps and "Submit" in
// Click mode, GazeIfNoController, the reticle over the UI, a missing reticle, buttons that
// are not interactable, the package module's behaviour outside VR gaze, each element's own
// GazeInteraction, the dwell-progress reticle, and the module's events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/input/gaze_event.h"
#include "framework/input/gaze_interaction.h"
#include "framework/input/gaze_progress_crosshair.h"
#include "framework/input/control_input.h"
#include "platform/engine/physics/box_collider.h"
#include "tests/framework/input/gaze_test_env.h"
#include "tests/support/scene_ref.h"

namespace gazetest {
namespace {

using Veyra::GazeInteraction;
using Veyra::GazeMode;
using Veyra::UniversalStandaloneInputModule;

// Points of the world canvas 3 units ahead.
const Vector3 AT_A{0, 0, 3}, AT_B{2, 0, 3}, AT_PANEL{-2, 1.5f, 3};

GazeInteraction* AddGaze(Button* b, Image** fill = nullptr) {
  GazeInteraction* gi = b->gameObject()->AddComponent<GazeInteraction>();
  GameObject* f = GameObject::Create("Fill", b->gameObject());
  f->AddComponent<RectTransform>()->sizeDelta = {1, 0.1f};
  Image* img = f->AddComponent<Image>();
  img->raycastTarget = false;
  img->type = Image::Type::Filled;
  gi->imgGazeFill = img;
  if (fill) *fill = img;
  GameObject* glow = GameObject::Create("Glow", b->gameObject());
  glow->AddComponent<RectTransform>();
  gi->activeOnGaze = glow;
  return gi;
}

class GazeModuleTest : public GazeTest {
 protected:
  /// VR on, a canvas with button A (with a GazeInteraction) and button B (without), and a
  /// plain panel; the module in `mode` with a 2-second dwell.
  void BuildMenu(GazeMode mode, const std::string& profileFields = "") {
    StartWithVR(profileFields);
    canvas = MakeWorldCanvas();
    a = MakeButton(canvas, "A", {0, 0});
    Image* fill = nullptr;
    giA = AddGaze(a, &fill);
    fillA = fill;
    b = MakeButton(canvas, "B", {2, 0});
    GameObject* panel = GameObject::Create("Panel", canvas);
    panel->AddComponent<RectTransform>()->anchoredPosition = {-2, 1.5f};
    panel->GetComponent<RectTransform>()->sizeDelta = {1, 1};
    panel->AddComponent<Image>();
    MakeEventSystem(mode);
    gaze->GazeTimeInSeconds = 2;
    gaze->OnGazeEnter.Add([this](GameObject* t) { events.push_back("enter " + t->name); });
    gaze->OnGazeExit.Add([this](GameObject* t) { events.push_back("exit " + t->name); });
    gaze->OnGazeSelect.Add([this](GameObject* t) { events.push_back("select " + t->name); });
    gaze->OnGazeUpdate.Add([this](GameObject*, float p) { lastUpdate = p; });
  }
  void ExpectThePackagesModule();
  veyra_test::SceneRef<GameObject> canvas{"canvas"};
  veyra_test::SceneRef<Button> a{"a"}, b{"b"};
  veyra_test::SceneRef<GazeInteraction> giA{"giA"};
  veyra_test::SceneRef<Image> fillA{"fillA"};
  std::vector<std::string> events;
  float lastUpdate = -1;
};

TEST_F(GazeModuleTest, ADwellClicksOnTheFirstFrameAfterItsTimeOnceAndRestartsAfterLookingAway) {
  BuildMenu(GazeMode::Gaze);
  LookAway();
  Step();
  EXPECT_FALSE(giA->activeOnGaze->activeSelf()) << "hidden from the start";
  LookAt(AT_A);
  Step();
  ASSERT_EQ(events, std::vector<std::string>{"enter A"});
  EXPECT_TRUE(giA->activeOnGaze->activeSelf()) << "shown while looked at";
  const float entered = Now();
  EXPECT_FLOAT_EQ(gaze->currentLookAtHandlerClickTime, entered + 2);
  EXPECT_NEAR(reticle->GetCrosshairPosition().z, 3, 1e-3) << "the reticle sits on the canvas";
  EXPECT_EQ(gaze->CurrentRaycast.gameObject, a->gameObject());

  Step(64);
  EXPECT_FLOAT_EQ(gaze->gazePercentage, 0.5f);
  EXPECT_FLOAT_EQ(lastUpdate, 0.5f);
  EXPECT_FLOAT_EQ(fillA->fillAmount(), 0.5f) << "the button's own fill shows the dwell";

  Step(64);  // now exactly the due time: not later than it yet
  ASSERT_FLOAT_EQ(Now(), entered + 2);
  EXPECT_TRUE(clicks.empty());
  Step();
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
  EXPECT_TRUE(Log::CapturedContains("CLICK"));
  EXPECT_EQ(gaze->currentLookAtHandlerClickTime, UniversalStandaloneInputModule::NEVER);
  EXPECT_EQ(gaze->gazePercentage, 1);
  EXPECT_EQ(events.back(), "select A");
  EXPECT_EQ(fillA->fillAmount(), 0);
  EXPECT_FALSE(giA->activeOnGaze->activeSelf()) << "hidden by the select";
  Step(300);
  EXPECT_EQ(clicks.size(), 1u) << "once per look";

  // Away and back: the dwell starts from nothing.
  LookAway();
  Step();
  EXPECT_EQ(events.back(), "exit A");
  EXPECT_EQ(gaze->gazePercentage, 0);
  LookAt(AT_A);
  Step(65);
  EXPECT_FLOAT_EQ(gaze->gazePercentage, 0.5f);
  EXPECT_EQ(clicks.size(), 1u);

  // The dwell runs on the real-time clock: a paused game still clicks.
  Time::set_timeScale(0);
  Step(65);
  EXPECT_EQ(clicks.size(), 2u);
  Time::set_timeScale(1);
  int olds = LogCount("oldA");
  EXPECT_EQ(olds, 1) << "the second click names the element selected before it";
}

TEST_F(GazeModuleTest, InClickModeATapIsAReleaseWithinASquaredDistanceBelowThirty) {
  BuildMenu(GazeMode::Click);
  LookAt(AT_A);
  Step();
  struct Case {
    Vector2 move;
    bool tap;
  };
  const Case cases[] = {
      {{0, 0}, true}, {{5, 2}, true},             // 29
      {{std::sqrt(30.0f), 0}, false},             // 30
      {{6, 0}, false}, {{3, -3}, true},
  };
  Step(200);
  EXPECT_TRUE(clicks.empty()) << "no dwell click in Click mode";
  for (const Case& c : cases) {
    clicks.clear();
    input.FeedMouseMove({100, 100});
    input.FeedMouseButton(0, true);
    Step();
    EXPECT_EQ(gaze->mouseDownPos.x, 100);
    input.FeedMouseMove(Vector2{100, 100} + c.move);
    input.FeedMouseButton(0, false);
    Step();
    EXPECT_EQ(clicks.size(), c.tap ? 1u : 0u) << "moved " << c.move.x << ", " << c.move.y;
    EXPECT_FALSE(gaze->tapDetected) << "cleared at the end of the frame";
    Step();
  }

  // A touch tap works as well, and so does "Submit".
  clicks.clear();
  input.FeedTouch(0, TouchPhase::Began, {300, 300});
  Step();
  input.FeedTouch(0, TouchPhase::Ended, {302, 301});
  Step();
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
  input.FeedKey(KeyCode::Return, true);
  Step();
  input.FeedKey(KeyCode::Return, false);
  Step();
  EXPECT_EQ(clicks.size(), 2u);

  // A tap over a panel without a button clicks nothing.
  LookAt(AT_PANEL);
  Step();
  input.FeedMouseButton(0, true);
  Step();
  input.FeedMouseButton(0, false);
  Step();
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(GazeModuleTest, GazeIfNoControllerDwellsUntilAControllerIsUsedAndThenClicksForGood) {
  BuildMenu(GazeMode::GazeIfNoController);
  LookAt(AT_A);
  Step(140);
  EXPECT_EQ(clicks, std::vector<std::string>{"A"}) << "a dwell click while no controller was used";
  EXPECT_EQ(gaze->mode, GazeMode::GazeIfNoController);

  input.SetJoystickName(0, "pad");
  input.FeedJoystickButton(0, 2, true);
  Step();
  input.FeedJoystickButton(0, 2, false);
  Step();
  ASSERT_TRUE(Veyra::VyApi::Input()->WasControllerUsed());
  EXPECT_EQ(gaze->mode, GazeMode::Click);

  // The controller goes away: still Click mode.
  input.SetJoystickName(0, "");
  LookAway();
  Step();
  LookAt(AT_A);
  Step(200);
  EXPECT_EQ(clicks.size(), 1u) << "no more dwell clicks";
  EXPECT_EQ(gaze->mode, GazeMode::Click);
  input.FeedKey(KeyCode::Return, true);
  Step();
  input.FeedKey(KeyCode::Return, false);
  Step();
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(GazeModuleTest, TheReticleFollowsTheUIAndDisappearsOffItWhenAskedTo) {
  BuildMenu(GazeMode::Gaze);
  reticle->onlyWhenOverUI = true;
  LookAway();
  Step();
  EXPECT_FALSE(reticle->IsVisible());
  LookAt(AT_A);
  Step();
  EXPECT_TRUE(reticle->IsVisible());
  EXPECT_NEAR((reticle->GetCrosshairPosition() - camera->transform()->position()).Magnitude(), 3, 1e-3);

  // Off the canvas, with a scene object nearer than the default distance: its depth.
  GameObject* rock = GameObject::Create("rock");
  rock->transform()->set_position({0, 0, -3});
  rock->AddComponent<BoxCollider>();
  LookAway();
  Step(2);
  EXPECT_FALSE(reticle->IsVisible());
  EXPECT_NEAR(reticle->GetCrosshairPosition().z, -2.5f, 1e-3);

  // A UI element in front of a scene object wins; a scene object behind the canvas too.
  rock->transform()->set_position({0, 0, 5});
  LookAt(AT_A);
  Step(2);
  EXPECT_TRUE(reticle->IsVisible());
  EXPECT_NEAR(reticle->GetCrosshairPosition().z, 3, 1e-3);

  reticle->EnableCrosshair(false);
  Step();
  EXPECT_FALSE(reticle->IsVisible()) << "over UI but switched off";
}

TEST_F(GazeModuleTest, WithoutAReticleEveryGazeFrameSaysSo) {
  BuildMenu(GazeMode::Click);
  Object::Destroy(reticle->gameObject());
  Step(3);
  const int before = LogCount("Gaze input requires a Crosshair");
  EXPECT_GE(before, 1);
  Step(5);
  EXPECT_EQ(LogCount("Gaze input requires a Crosshair"), before + 5);
  EXPECT_TRUE(Log::CapturedContains("Gaze input requires a Crosshair", LogLevel::Error));
  input.FeedKey(KeyCode::Return, true);
  Step();
  EXPECT_TRUE(clicks.empty()) << "the pointer is over nothing";
}

TEST_F(GazeModuleTest, ANonInteractableButtonGetsNoDwellAndNoSelectButSubmitStillReachesIt) {
  BuildMenu(GazeMode::Gaze);
  a->set_interactable(false);
  int submits = 0;
  giA->OnGazeSelectEvent.Add([&](GameObject*) { ++submits; });
  LookAt(AT_A);
  Step(300);
  EXPECT_EQ(gaze->gazePercentage, 0);
  EXPECT_EQ(lastUpdate, -1) << "no progress is raised";
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(fillA->fillAmount(), 0);

  gaze->mode = GazeMode::Click;
  input.FeedKey(KeyCode::Return, true);
  Step();
  EXPECT_TRUE(Log::CapturedContains("CLICK")) << "the submit is sent";
  EXPECT_TRUE(clicks.empty()) << "and the button itself refuses it";
  EXPECT_EQ(std::count(events.begin(), events.end(), "select A"), 0);
  EXPECT_EQ(submits, 0);

  a->set_interactable(true);
  gaze->mode = GazeMode::Gaze;
  LookAway();
  Step();
  LookAt(AT_A);
  Step(140);
  EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(GazeModuleTest, EachTargetUsesItsOwnGazeInteractionAndNoneWithoutOne) {
  // A's GazeInteraction comes first in the scene. Looking at B must not fill A, nor be gated
  // by A: B has no GazeInteraction, so no dwell click, and a click by Submit is B's.
  BuildMenu(GazeMode::Gaze);
  LookAt(AT_A);
  Step(10);
  LookAt(AT_B);
  Step();
  EXPECT_EQ(gaze->_gi.Get(), nullptr) << "the old element's GazeInteraction is let go on exit";
  Step(300);
  EXPECT_EQ(fillA->fillAmount(), 0) << "A shows nothing of B's dwell";
  EXPECT_TRUE(clicks.empty()) << "no timed click without a GazeInteraction";

  // A not interactable must not silence B.
  a->set_interactable(false);
  gaze->mode = GazeMode::Click;
  input.FeedKey(KeyCode::Return, true);
  Step();
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
  EXPECT_EQ(events.back(), "select B");

  // A GazeInteraction above the clickable element counts as its own.
  GameObject* holder = GameObject::Create("Holder", canvas);
  holder->AddComponent<RectTransform>()->anchoredPosition = {0, -2};
  GazeInteraction* above = holder->AddComponent<GazeInteraction>();
  Button* c = MakeButton(holder, "C", {0, 0});
  (void)c;
  gaze->mode = GazeMode::Gaze;
  LookAt({0, -2, 3});
  Step();
  EXPECT_EQ(gaze->_gi.Get(), above);
  Step(140);
  EXPECT_EQ(clicks.back(), "C");
}

TEST_F(GazeModuleTest, TheShippedReticleFillsWhileATimedClickIsComing) {
  BuildMenu(GazeMode::Gaze);
  auto* progress = dynamic_cast<Veyra::GazeProgressCrosshair*>(reticle.get());
  ASSERT_NE(progress, nullptr);
  ASSERT_EQ(progress->segments.size(), 12u);
  const float idle = progress->ring->localScale().x;
  LookAt(AT_A);
  Step();
  EXPECT_GT(progress->ring->localScale().x, idle) << "it grows over something clickable";
  Step(64);
  EXPECT_EQ(progress->FilledSegments(), 6);
  EXPECT_EQ(progress->segments[5]->color, progress->fillColor);
  EXPECT_EQ(progress->segments[6]->color, progress->idleColor);
  Step(65);
  EXPECT_EQ(progress->FilledSegments(), 0) << "emptied by the click";

  LookAt(AT_B);  // no GazeInteraction: nothing to wait for
  Step(64);
  EXPECT_EQ(progress->FilledSegments(), 0);
  LookAway();
  Step();
  EXPECT_FLOAT_EQ(progress->ring->localScale().x, idle);
}

// Outside VR gaze: no gaze at all, and the mouse and keys work as in the package's module.
void GazeModuleTest::ExpectThePackagesModule() {
  Step();
  EXPECT_TRUE(gaze->ShouldActivateModule()) << "the first time it is asked";
  GameObject* overlay = MakeOverlayWithButton();
  LookAt(AT_A);
  Step(300);
  EXPECT_TRUE(clicks.empty()) << "no gaze";
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(gaze->pointerEventData, nullptr);
  input.FeedMouseMove({400, 300});
  Step();
  input.FeedMouseButton(0, true);
  Step();
  input.FeedMouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, std::vector<std::string>{"Overlay"});
  es->SetSelectedGameObject(overlay);
  input.FeedKey(KeyCode::Return, true);
  Step();
  input.FeedKey(KeyCode::Return, false);
  Step();
  EXPECT_EQ(clicks.size(), 2u) << "Submit on the selected button";
}

TEST_F(GazeModuleTest, WithVROffItIsThePackagesModule) {
  BuildMenu(GazeMode::Gaze);
  runtime->on = false;
  ExpectThePackagesModule();
}

TEST_F(GazeModuleTest, WithGazeInputOffInTheProfileItIsThePackagesModuleInVRToo) {
  BuildMenu(GazeMode::Gaze, R"("inputVRGaze": false)");
  ExpectThePackagesModule();
}

TEST_F(GazeModuleTest, ControlInputPutsTheGazeModuleConfiguredFromTheProfileOnEveryEventSystem) {
  struct Case {
    const char* fields;
    float dwell;
    GazeMode mode;
  };
  const Case cases[] = {
      {R"("gazeTime": 3.5, "gazeTimedSelect": true, "gazeSelectDisabledOnController": false)", 3.5f, GazeMode::Gaze},
      {R"("gazeTime": 1, "gazeTimedSelect": true, "gazeSelectDisabledOnController": true)", 1, GazeMode::GazeIfNoController},
      {R"("gazeTimedSelect": false)", 2, GazeMode::Click},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    TearDown();
    SetUp();
    StartWithVR(c.fields);
    GameObject* go = GameObject::Create("EventSystem");
    EventSystem* plain = go->AddComponent<EventSystem>();
    StandaloneInputModule* standard = go->AddComponent<StandaloneInputModule>();
    Veyra::VyApi::Input()->PatchEventSystems();
    auto* added = go->GetComponent<UniversalStandaloneInputModule>();
    ASSERT_NE(added, nullptr);
    EXPECT_FLOAT_EQ(added->GazeTimeInSeconds, c.dwell);
    EXPECT_EQ(added->mode, c.mode);
    EXPECT_FALSE(standard->enabled());
    Step();
    EXPECT_EQ(plain->currentInputModule(), added);
    Veyra::VyApi::Input()->PatchEventSystems();
    EXPECT_EQ(go->GetComponents<UniversalStandaloneInputModule>().size(), 1u) << "found again, not added twice";
  }
}

TEST_F(GazeModuleTest, NothingBeforeTheFrameworkHasStarted) {
  MakeRoot([](Veyra::VyApi& api) { api.actionReady = Veyra::ActionReady::Nothing; });
  MakeEventSystem(GazeMode::Gaze);
  EXPECT_FALSE(Veyra::VyApi::IsInitDone());
  EXPECT_FALSE(gaze->ShouldActivateModule());
  EXPECT_FALSE(gaze->activeOnceForInit);
  gaze->Process();
  EXPECT_EQ(gaze->pointerEventData, nullptr);
}

TEST(GazeEvent, SubscribersMayComeAndGoWhileItIsRaised) {
  Veyra::GazeEvent<int> event;
  std::vector<std::string> calls;
  int second = 0;
  int first = event.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.Remove(second);
    event.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"})) << "a raise calls the subscribers of its moment";
  calls.clear();
  event.Remove(first);
  event.Invoke(2);
  EXPECT_EQ(calls, std::vector<std::string>{"late 2"});
  EXPECT_EQ(event.size(), 1u);
  event.Remove(12345);
  EXPECT_EQ(event.size(), 1u);
}

}  // namespace
}  // namespace gazetest
