#include "platform/engine/media/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/animation_clip.h"
#include "platform/engine/media/animator_controller.h"
#include "platform/engine/media/animator_property_sink.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh_renderer.h"
#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"
#include "tests/support/scene_ref.h"

namespace engine {
namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorControllerParameterType;

// Builds a clip with one straight-line curve, from the first value at time 0 to the second at the
// given seconds. Equal values give a constant pose. An empty path means the object that holds the
// animator, and "Panel/Lamp" a grandchild of it.
std::shared_ptr<AnimationClip> Ramp(const std::string& name, const std::string& path, const std::string& property,
                                    float from, float to, float seconds = 1.0f) {
  auto clip = std::make_shared<AnimationClip>(name);
  clip->SetCurve(path, property, AnimationCurve::Linear(0, from, seconds, to));
  return clip;
}

// A door: root object with a child "Panel" and a grandchild "Panel/Lamp".
class AnimatorTest : public ::testing::Test {
 protected:
  // Capture starts before any object exists, so a test can search for everything logged from setup
  // onwards; TearDown ends it again.
  void SetUp() override {
    Log::BeginCapture();
    root = GameObject::Create("Door");
    panel = GameObject::Create("Panel", root);
    lamp = GameObject::Create("Lamp", panel);
    animator = root->AddComponent<Animator>();
  }
  void TearDown() override { Log::EndCapture(); }

  // Two states A and B (empty clips unless given) and parameters of every kind.
  std::shared_ptr<AnimatorController> TwoStates(std::shared_ptr<AnimationClip> a = nullptr,
                                                std::shared_ptr<AnimationClip> b = nullptr) {
    // The tests rely on A, the state added first, being the one entered when the controller is
    // set. A state without a clip still counts time, as if it were one second long.
    auto c = std::make_shared<AnimatorController>("Test");
    c->AddParameter("Flag", Type::Bool);
    c->AddParameter("Level", Type::Float);
    c->AddParameter("Count", Type::Int);
    c->AddParameter("Go", Type::Trigger);
    c->AddState("A", std::move(a));
    c->AddState("B", std::move(b));
    return c;
  }

  // During a cross-fade this still gives the state being left; the target is read with
  // GetNextAnimatorStateInfo.
  [[nodiscard]] std::string Current(int layer = 0) const { return animator->GetCurrentStateInfo(layer).name; }

  Engine engine;
  veyra_test::SceneRef<GameObject> root{"root"};
  veyra_test::SceneRef<GameObject> panel{"panel"};
  veyra_test::SceneRef<GameObject> lamp{"lamp"};
  veyra_test::SceneRef<Animator> animator{"animator"};
};

// One row puts a single condition on the transition from A to B, applies the setter and states
// whether one step should reach B. Rows for bools and triggers leave the threshold at 0.
struct ConditionCase {
  const char* label;
  Mode mode;
  const char* parameter;
  float threshold;
  std::function<void(Animator&)> set;
  bool fires;
};

// Every row sets a new controller on the same animator. This must bring back both state A and the
// default parameter values, or "bool still false" would see the true left by the row before it.
TEST_F(AnimatorTest, EachParameterKindDrivesTransitions) {
  const std::vector<ConditionCase> cases = {
      {"bool true", Mode::If, "Flag", 0, [](Animator& a) { a.SetBool("Flag", true); }, true},
      {"bool still false", Mode::If, "Flag", 0, [](Animator&) {}, false},
      {"bool false wanted", Mode::IfNot, "Flag", 0, [](Animator&) {}, true},
      {"bool false wanted, is true", Mode::IfNot, "Flag", 0, [](Animator& a) { a.SetBool("Flag", true); }, false},
      {"trigger set", Mode::If, "Go", 0, [](Animator& a) { a.SetTrigger("Go"); }, true},
      {"trigger unset", Mode::If, "Go", 0, [](Animator&) {}, false},
      {"trigger set then reset", Mode::If, "Go", 0,
       [](Animator& a) {
         // Both calls come before the step, so the transition finds nothing pending.
         a.SetTrigger("Go");
         a.ResetTrigger("Go");
       },
       false},
      {"float above", Mode::Greater, "Level", 0.5f, [](Animator& a) { a.SetFloat("Level", 0.6f); }, true},
      {"float equal is not above", Mode::Greater, "Level", 0.5f, [](Animator& a) { a.SetFloat("Level", 0.5f); }, false},
      {"float below", Mode::Less, "Level", 0.5f, [](Animator& a) { a.SetFloat("Level", 0.4f); }, true},
      {"float equal is not below", Mode::Less, "Level", 0.5f, [](Animator& a) { a.SetFloat("Level", 0.5f); }, false},
      {"int equal", Mode::Equals, "Count", 2, [](Animator& a) { a.SetInteger("Count", 2); }, true},
      {"int not equal", Mode::Equals, "Count", 2, [](Animator& a) { a.SetInteger("Count", 3); }, false},
      {"int above", Mode::Greater, "Count", 2, [](Animator& a) { a.SetInteger("Count", 3); }, true},
      {"int equal is not above", Mode::Greater, "Count", 2, [](Animator& a) { a.SetInteger("Count", 2); }, false},
      {"int below", Mode::Less, "Count", 2, [](Animator& a) { a.SetInteger("Count", 1); }, true},
      {"int differs", Mode::NotEqual, "Count", 2, [](Animator& a) { a.SetInteger("Count", 5); }, true},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto controller = TwoStates();
    controller->AddTransition("A", "B")->When(c.parameter, c.mode, c.threshold);
    ASSERT_TRUE(animator->set_runtimeAnimatorController(controller));
    ASSERT_EQ(Current(), "A");
    c.set(*animator);
    animator->Advance(0.1f);
    EXPECT_EQ(Current(), c.fires ? "B" : "A");
  }
}

TEST_F(AnimatorTest, AllConditionsOfATransitionMustHold) {
  auto c = TwoStates();
  // When returns something that takes another When, so conditions chain. With Flag true and Level
  // still at 0 the first step stays in A; Level 2 exceeds 1 and completes the pair.
  c->AddTransition("A", "B")->When("Flag", Mode::If).When("Level", Mode::Greater, 1);
  animator->set_runtimeAnimatorController(c);
  animator->SetBool("Flag", true);
  animator->Advance(0.1f);
  EXPECT_EQ(Current(), "A");
  animator->SetFloat("Level", 2);
  animator->Advance(0.1f);
  EXPECT_EQ(Current(), "B");
}

TEST_F(AnimatorTest, TriggerIsConsumedOnlyByTheTransitionThatTestsIt) {
  auto c = TwoStates();
  c->AddParameter("Other", Type::Trigger);
  c->AddTransition("A", "B")->When("Go", Mode::If);
  // Both directions test the same trigger, so one that was not cleared on firing would send B
  // straight back to A.
  c->AddTransition("B", "A")->When("Go", Mode::If);
  animator->set_runtimeAnimatorController(c);

  animator->SetTrigger("Go");
  animator->SetTrigger("Other");
  animator->Advance(0.1f);
  EXPECT_EQ(Current(), "B");
  EXPECT_FALSE(animator->GetTrigger("Go")) << "the firing transition consumes its trigger";
  EXPECT_TRUE(animator->GetTrigger("Other")) << "a trigger no transition used stays set";
  // Several steps are needed because a leftover trigger could otherwise show itself just after the
  // check.
  for (int i = 0; i < 5; ++i) animator->Advance(0.1f);
  EXPECT_EQ(Current(), "B") << "a consumed trigger must not fire the way back";

  animator->SetTrigger("Go");
  animator->Advance(0.1f);
  EXPECT_EQ(Current(), "A");
}

TEST_F(AnimatorTest, TriggerWaitsUntilAStateThatUsesItIsReached) {
  auto c = TwoStates();
  c->AddState("C");
  // This transition has no condition, so time alone leads to B: 0.3 is short of 0.5, and 0.6 is
  // past it.
  c->AddTransition("A", "B")->ExitTime(0.5f);
  c->AddTransition("B", "C")->When("Go", Mode::If);
  animator->set_runtimeAnimatorController(c);
  animator->SetTrigger("Go");  // set while A has no use for it
  animator->Advance(0.3f);
  EXPECT_EQ(Current(), "A");
  EXPECT_TRUE(animator->GetTrigger("Go"));
  // The step that enters B does not go on to C, although Go is already set; that takes one more
  // Advance.
  animator->Advance(0.3f);
  EXPECT_EQ(Current(), "B");
  animator->Advance(0.1f);
  EXPECT_EQ(Current(), "C");
  EXPECT_FALSE(animator->GetTrigger("Go"));
}

// Exit time is a fraction of the clip, not seconds: 0.75 of a 2 s clip is reached at 1.5 s. Read
// as seconds, it would already fire in the first step of 1.4.
TEST_F(AnimatorTest, ExitTimeOnAClampedStateFiresOncePassed) {
  auto c = TwoStates(Ramp("a", "", "localPosition.y", 0, 1, 2.0f));  // 2 s clip
  c->AddTransition("A", "B")->ExitTime(0.75f);
  animator->set_runtimeAnimatorController(c);
  animator->Advance(1.4f);  // normalised 0.7
  EXPECT_EQ(Current(), "A");
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.7f, 1e-5f);
  animator->Advance(0.2f);  // 0.8
  EXPECT_EQ(Current(), "B");
}

// On a looping state the exit point comes round at 0.5, 1.5 and so on, and the condition must hold
// in the step that crosses it. Flag turns true at 0.7, so a plain "time is past 0.5" check would
// fire too early, at 1.2.
TEST_F(AnimatorTest, ExitTimeWithConditionOnALoopWaitsForTheNextLoop) {
  auto c = TwoStates();
  c->layers[0].states[0].loop = true;  // A: empty state, 1 s
  c->AddTransition("A", "B")->ExitTime(0.5f).When("Flag", Mode::If);
  animator->set_runtimeAnimatorController(c);
  animator->Advance(0.7f);
  animator->SetBool("Flag", true);  // the exit point of this loop has passed
  animator->Advance(0.5f);          // 1.2
  EXPECT_EQ(Current(), "A");
  animator->Advance(0.4f);  // 1.6: crosses 1.5
  EXPECT_EQ(Current(), "B");
}

TEST_F(AnimatorTest, ExitTimeWithoutConditionsRecursOnEveryLoop) {
  auto c = TwoStates();
  c->layers[0].states[0].loop = true;
  c->layers[0].states[1].loop = true;
  c->AddTransition("A", "B")->ExitTime(0.5f);
  c->AddTransition("B", "A")->ExitTime(0.5f);
  animator->set_runtimeAnimatorController(c);
  // The step passes A's exit point by 0.1, but that surplus is not carried into B, which starts at
  // 0. B therefore stands at 0.4 after the next step and crosses its own 0.5 in the one after.
  animator->Advance(0.6f);
  EXPECT_EQ(Current(), "B");
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.0f, 1e-6f) << "entered at its offset";
  animator->Advance(0.4f);
  EXPECT_EQ(Current(), "B");
  animator->Advance(0.2f);
  EXPECT_EQ(Current(), "A");
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndCanRefuseSelf) {
  auto c = TwoStates();
  c->AddState("Hit");
  c->AddTransition("A", "B")->When("Flag", Mode::If);
  // Flag is a bool and stays true after firing. Without the refusal of self, Hit would be entered
  // again at each step and its time would fall back to 0. When returns the transition itself, so
  // the field can be set at the end of the chain.
  c->AddAnyStateTransition("Hit")->When("Flag", Mode::If).canTransitionToSelf = false;
  animator->set_runtimeAnimatorController(c);
  animator->SetBool("Flag", true);
  animator->Advance(0.1f);
  EXPECT_EQ(Current(), "Hit") << "any-state transitions are checked before the state's own";
  animator->Advance(0.5f);
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-5f) << "no restart into itself";
}

TEST_F(AnimatorTest, PlayJumpsToANormalisedTimeAndWritesThePoseAtOnce) {
  auto c = TwoStates(nullptr, Ramp("b", "Panel", "localPosition.y", 0, 2));
  animator->set_runtimeAnimatorController(c);
  // Layer -1 names no particular layer, and B is found in the base layer. No Advance follows, so
  // the height of 1 checked below, half way from 0 to 2, must come from Play itself.
  animator->Play("B", -1, 0.5f);
  AnimatorStateInfo info = animator->GetCurrentStateInfo();
  EXPECT_TRUE(info.IsName("B"));
  // A state answers to its short name and to the layer name, a dot and the state name.
  EXPECT_TRUE(info.IsName("Base Layer.B"));
  EXPECT_FALSE(info.IsName("A"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("B"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_NEAR(panel->transform()->localPosition().y, 1.0f, 1e-5f);

  // An unknown state logs a warning and leaves the current state as it was.
  animator->Play("Nowhere");
  EXPECT_TRUE(Log::CapturedContains("'Nowhere' could not be found", LogLevel::Warning));
  EXPECT_EQ(Current(), "B");
}

TEST_F(AnimatorTest, ClipsDriveChildPositionsAndActiveFlags) {
  auto clip = std::make_shared<AnimationClip>("Open");
  clip->SetCurve("Panel", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 2));
  // Keys are time and value pairs. The drop from 1 to 0 within 0.01 s stands in for a step, since
  // curves run in straight lines between keys; the samples at 0.25 and 0.75 lie well clear of it.
  clip->SetCurve("Panel/Lamp", "active", AnimationCurve({{0, 1}, {0.5f, 1}, {0.51f, 0}, {1, 0}}));
  auto c = TwoStates(clip);
  // The x and z values differ from 0, so a write of the whole vector instead of y alone would
  // show.
  panel->transform()->set_localPosition({3, 0, 7});
  animator->set_runtimeAnimatorController(c);

  animator->Advance(0.25f);
  EXPECT_NEAR(panel->transform()->localPosition().y, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 3.0f) << "channels without curves stay";
  EXPECT_FLOAT_EQ(panel->transform()->localPosition().z, 7.0f);
  EXPECT_TRUE(lamp->activeSelf());
  // The total is now 0.75 s, which gives a height of 1.5 on the curve from 0 to 2.
  animator->Advance(0.5f);
  EXPECT_NEAR(panel->transform()->localPosition().y, 1.5f, 1e-5f);
  EXPECT_FALSE(lamp->activeSelf());
}

TEST_F(AnimatorTest, SingleEulerChannelsCombine) {
  auto clip = std::make_shared<AnimationClip>("Turn");
  // Two curves each drive one channel of the same rotation. Writing one must keep what the other
  // wrote, so at 1 s both 30 and 90 must be there together.
  clip->SetCurve("", "localEulerAngles.y", AnimationCurve::Linear(0, 0, 1, 90));
  clip->SetCurve("", "localEulerAngles.x", AnimationCurve::Linear(0, 0, 1, 30));
  clip->SetCurve("", "localScale.z", AnimationCurve::Linear(0, 1, 1, 3));
  animator->set_runtimeAnimatorController(TwoStates(clip));
  animator->Advance(1.0f);
  Vector3 e = root->transform()->localEulerAngles();
  EXPECT_NEAR(e.x, 30.0f, 1e-3f);
  EXPECT_NEAR(e.y, 90.0f, 1e-3f);
  EXPECT_NEAR(root->transform()->localScale().z, 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 1.0f);
}

// The clip climbs from 0 to 2 in one second, so the expected height is twice the position within
// the clip.
struct LoopCase {
  bool loop;
  float seconds;
  float expectedY;
};

// With looping, 2.75 s lies at 0.75 of the third play and gives 1.5. Without it, times beyond 1 s
// hold the last value, 2. The reported normalised time is not wrapped or clamped in either case,
// so 5 s reads as 5.
TEST_F(AnimatorTest, LoopingWrapsAndClampingHolds) {
  const LoopCase cases[] = {{true, 0.25f, 0.5f}, {true, 1.25f, 0.5f}, {true, 2.75f, 1.5f},
                            {false, 0.25f, 0.5f}, {false, 1.25f, 2.0f}, {false, 5.0f, 2.0f}};
  for (const LoopCase& lc : cases) {
    SCOPED_TRACE(std::string(lc.loop ? "loop " : "clamp ") + std::to_string(lc.seconds));
    auto c = TwoStates(Ramp("a", "Panel", "localPosition.y", 0, 2));
    c->layers[0].states[0].loop = lc.loop;
    // Setting the controller restarts time at 0; otherwise the seconds of earlier rows would add
    // up.
    animator->set_runtimeAnimatorController(c);
    animator->Advance(lc.seconds);
    EXPECT_NEAR(panel->transform()->localPosition().y, lc.expectedY, 1e-4f);
    EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, lc.seconds, 1e-4f)
        << "normalised time keeps counting whole plays";
  }
}

TEST_F(AnimatorTest, CrossFadeBlendsThenSettles) {
  // Both clips are constant, 0 in A and 2 in B, so the height shows the blend weight directly: it
  // is twice the share of B.
  auto c = TwoStates(Ramp("a", "Panel", "localPosition.y", 0, 0), Ramp("b", "Panel", "localPosition.y", 2, 2));
  c->AddTransition("A", "B")->When("Flag", Mode::If).Duration(0.5f);
  animator->set_runtimeAnimatorController(c);
  animator->SetBool("Flag", true);
  // This step only starts the fade, and its 0.1 does not count towards it. The next 0.25 is then
  // half of the 0.5 fade and gives a height of 1; had the first step counted, it would be 1.4.
  animator->Advance(0.1f);
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(Current(), "A");
  EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "B");
  animator->Advance(0.25f);
  EXPECT_NEAR(panel->transform()->localPosition().y, 1.0f, 1e-4f);
  // Brings the fade to 0.55, past its length, so B becomes the current state and its pose applies
  // in full.
  animator->Advance(0.3f);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(Current(), "B");
  EXPECT_NEAR(panel->transform()->localPosition().y, 2.0f, 1e-5f);
}

TEST_F(AnimatorTest, LaterLayersOverrideWhatTheyAnimate) {
  auto c = TwoStates(Ramp("base", "Panel", "localPosition.y", 1, 1));
  // The base clip drives x as well as y, while the overlay drives y alone. The result must take y
  // from the later layer, 9 rather than 1, and keep x at 5 from the base.
  c->layers[0].states[0].motion->SetCurve("Panel", "localPosition.x", AnimationCurve::Constant(0, 1, 5));
  c->AddLayer("Overlay");
  // The last argument is the layer index; the base layer is 0.
  c->AddState("Lift", Ramp("lift", "Panel", "localPosition.y", 9, 9), 1);
  animator->set_runtimeAnimatorController(c);
  ASSERT_EQ(animator->layerCount(), 2);
  animator->Advance(0.1f);
  EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 9.0f);
  EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 5.0f);
  EXPECT_EQ(animator->GetCurrentStateInfo(1).name, "Lift");
}

TEST_F(AnimatorTest, UpdateFollowsGameTimeSpeedAndEnabled) {
  // At ten frames a second, Run(10) passes one second of time.
  engine.clock().SetFramesPerSecond(10);
  // Climbs 10 units in 10 s, so the height equals the seconds played.
  auto c = TwoStates(Ramp("a", "Panel", "localPosition.y", 0, 10, 10));
  c->layers[0].states[0].speed = 0.5f;
  animator->set_runtimeAnimatorController(c);
  animator->speed = 2.0f;  // x state speed 0.5: real rate
  engine.Run(10);
  EXPECT_NEAR(panel->transform()->localPosition().y, 1.0f, 1e-4f);

  // With game time at 0 the height must stay at 1. After the switch to unscaled time, the same ten
  // frames add one more second and bring it to 2.
  Time::set_timeScale(0);
  engine.Run(10);
  EXPECT_NEAR(panel->transform()->localPosition().y, 1.0f, 1e-4f) << "game time stopped";
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  engine.Run(10);
  EXPECT_NEAR(panel->transform()->localPosition().y, 2.0f, 1e-4f) << "unscaled mode plays on";

  animator->set_enabled(false);
  engine.Run(10);
  EXPECT_NEAR(panel->transform()->localPosition().y, 2.0f, 1e-4f) << "a disabled animator holds";
  // The time scale is set through a static call and not on this test's engine, so it is put back
  // before other tests run.
  Time::set_timeScale(1);
}

TEST_F(AnimatorTest, ParameterMisuseIsLoggedAndHarmless) {
  animator->set_runtimeAnimatorController(TwoStates());
  // A setter of the wrong type warns and leaves the value alone, so Flag stays false. Reading a
  // name that does not exist also warns and gives false.
  animator->SetFloat("Flag", 3);
  EXPECT_TRUE(Log::CapturedContains("'Flag' is a bool, not a float", LogLevel::Warning));
  EXPECT_FALSE(animator->GetBool("Flag"));
  EXPECT_FALSE(animator->GetBool("Missing"));
  EXPECT_TRUE(Log::CapturedContains("'Missing' does not exist", LogLevel::Warning));
  animator->SetFloat("Level", 0.25f);
  animator->SetInteger("Count", 4);
  // Values can be read back straight after the setter, without an Advance.
  EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 0.25f);
  EXPECT_EQ(animator->GetInteger("Count"), 4);
  EXPECT_TRUE(animator->HasParameter("Go"));
}

TEST_F(AnimatorTest, RegisteredSinksAndMaterialPropertiesReceiveCurves) {
  std::vector<float> seen;
  // The name before the dot picks the sink, which receives the rest, "glow", and the value.
  // Registration is static while the lambda refers to a local vector, so the sink is unregistered
  // before that vector goes away.
  AnimatorPropertySink::Register("Probe", [&seen](GameObject&, std::string_view property, float v) {
    if (property != "glow") return false;
    seen.push_back(v);
    return true;
  });
  auto* renderer = panel->AddComponent<MeshRenderer>();
  auto shared = std::make_shared<Material>("Unlit/Color");
  renderer->set_sharedMaterial(shared);

  auto clip = std::make_shared<AnimationClip>("Fade");
  clip->SetCurve("", "Probe.glow", AnimationCurve::Linear(0, 0, 1, 4));
  // The value must land on the renderer's own material. The shared one may serve other renderers,
  // so its alpha has to stay at 1.
  clip->SetCurve("Panel", "MeshRenderer.material._Color.a", AnimationCurve::Linear(0, 1, 1, 0));
  // No sink has this prefix. Two steps apply the clip, yet a single warning is expected, so that a
  // bad curve does not fill the log on each frame.
  clip->SetCurve("", "Nothing.here", AnimationCurve::Linear(0, 0, 1, 1));
  animator->set_runtimeAnimatorController(TwoStates(clip));
  animator->Advance(0.5f);
  animator->Advance(0.25f);
  ASSERT_EQ(seen.size(), 2u);
  // The steps add up to 0.75 s, which gives 3 on the curve from 0 to 4; the alpha falling from 1
  // to 0 is then 0.25.
  EXPECT_NEAR(seen[1], 3.0f, 1e-5f);
  EXPECT_NEAR(renderer->material()->color().a, 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(shared->color().a, 1.0f) << "the shared material is not touched";
  EXPECT_EQ(Log::CapturedCount("cannot animate 'Nothing.here'"), 1) << "warned once";
  AnimatorPropertySink::Unregister("Probe");
  EXPECT_FALSE(AnimatedPropertyWriter::IsKnownProperty("Probe.glow"));
}

TEST_F(AnimatorTest, SampleAnimationWritesAClipWithoutAnAnimator) {
  auto clip = Ramp("a", "Panel/Lamp", "localPosition.z", 0, 4);
  // Half way along the curve from 0 to 4 gives 2, written directly to the grandchild.
  EXPECT_TRUE(clip->SampleAnimation(*root, 0.5f));
  EXPECT_NEAR(lamp->transform()->localPosition().z, 2.0f, 1e-5f);
  // No object lies at this path, and one curve without a target is enough to turn the result
  // false.
  clip->SetCurve("Gone", "active", AnimationCurve::Constant(0, 1, 0));
  EXPECT_FALSE(clip->SampleAnimation(*root, 0.5f));
}

TEST(AnimationCurve, EvaluatesLinearlyAndHoldsOutsideItsKeys) {
  // The keys are given out of order on purpose; the curve must sort them by time to evaluate
  // properly.
  AnimationCurve curve({{1, 10}, {0, 0}, {3, 0}});
  // Time 2 lies half way between the keys at 1 and 3, so 10 falling to 0 gives 5. Times -1 and 9
  // take the value of the nearest end key.
  const std::pair<float, float> cases[] = {{-1, 0}, {0, 0}, {0.5f, 5}, {1, 10}, {2, 5}, {3, 0}, {9, 0}};
  for (auto [t, v] : cases) EXPECT_NEAR(curve.Evaluate(t), v, 1e-5f) << "t=" << t;
  // The returned number is the key's index in time order; the length stays 3 because nothing was
  // added.
  EXPECT_EQ(curve.AddKey(1, 20), 1) << "a key at an existing time replaces it";
  EXPECT_EQ(curve.length(), 3);
  EXPECT_NEAR(curve.Evaluate(1), 20, 1e-6f);
  // A curve without keys evaluates to 0.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0.0f);
}

// ------------------------------------------------------------------ JSON

constexpr const char* DOOR_JSON = R"({
  "name": "Door",
  "parameters": [ { "name": "Open", "type": "bool" }, { "name": "Slam", "type": "trigger" },
                  { "name": "Lane", "type": "int", "default": 2 }, { "name": "Heat", "type": "float", "default": 0.5 } ],
  "clips": [ { "name": "Closed", "curves": [ { "path": "Panel", "property": "localPosition.y", "keys": [[0, 0]] } ] },
             { "name": "Opening", "length": 1.0,
               "curves": [ { "path": "Panel", "property": "localPosition.y", "keys": [[0, 0], [1, 2]] } ] } ],
  "layers": [ { "name": "Base Layer", "defaultState": "Closed",
    "states": [ { "name": "Closed", "clip": "Closed",
                  "transitions": [ { "to": "Opening", "conditions": [ { "parameter": "Open", "mode": "If" } ] } ] },
                { "name": "Opening", "clip": "Opening", "speed": 2 } ],
    "anyStateTransitions": [ { "to": "Closed", "canTransitionToSelf": false,
                               "conditions": [ { "parameter": "Slam", "mode": "If" } ] } ] } ] })";

TEST_F(AnimatorTest, ControllerFromJsonRuns) {
  auto c = AnimatorController::LoadFromJson(DOOR_JSON);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "Door");
  ASSERT_TRUE(animator->set_runtimeAnimatorController(c));
  // Lane and Heat are read before any setter, so these values come from the defaults in the JSON.
  EXPECT_EQ(animator->GetInteger("Lane"), 2);
  EXPECT_FLOAT_EQ(animator->GetFloat("Heat"), 0.5f);
  EXPECT_EQ(Current(), "Closed");
  animator->SetBool("Open", true);
  animator->Advance(0.1f);
  EXPECT_EQ(Current(), "Opening");
  // Opening was entered at time 0 in the step before. 0.25 s at speed 2 plays 0.5 s of the clip,
  // which gives 1 on the way from 0 to 2.
  animator->Advance(0.25f);  // speed 2: half way
  EXPECT_NEAR(panel->transform()->localPosition().y, 1.0f, 1e-4f);
  animator->SetTrigger("Slam");
  // Open is still true, so after this step Closed could leave for Opening again; the state is
  // therefore checked after a single step.
  animator->Advance(0.1f);
  EXPECT_EQ(Current(), "Closed");
  EXPECT_FALSE(animator->GetTrigger("Slam"));
}

// Without a "layers" list, "states" at the top level become one layer, which takes the name "Base
// Layer".
TEST(AnimatorControllerJson, SingleLayerAtTheTop) {
  auto c = AnimatorController::LoadFromJson(R"({ "states": [ { "name": "Idle", "loop": true } ] })");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->layers.size(), 1u);
  EXPECT_EQ(c->layers[0].name, "Base Layer");
  EXPECT_TRUE(c->layers[0].states[0].loop);
}

TEST(AnimatorControllerJson, BadDefinitionsAreRefusedWithAReason) {
  // Pairs a definition with a piece of text that the logged error must contain.
  struct Bad {
    const char* json;
    const char* logged;
  };
  // In the first row the "n" in column 3 could still begin "null"; the "o" in column 4 rules that
  // out, hence the reported position.
  const Bad cases[] = {
      {"{ not json", "controller json: parse error at line 1, column 4: syntax error"},
      {R"({ "states": [ { "name": "A", "speed": 1e400 } ] })", "controller json: number overflow parsing '1e400'"},
      {R"({ "states": [ { "name": "A", "transitions": [ { "to": "Z", "hasExitTime": true } ] } ] })",
       "unknown state 'Z'"},
      {R"({ "states": [ { "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "P" } ] } ] } ] })",
       "unknown parameter 'P'"},
      {R"({ "parameters": [ { "name": "F", "type": "float" } ],
            "states": [ { "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "F", "mode": "If" } ] } ] } ] })",
       "does not fit its type"},
      {R"({ "parameters": [ { "name": "F", "type": "colour" } ] })", "unknown type \"colour\""},
      {R"({ "states": [ { "name": "A", "clip": "Missing" } ] })", "unknown clip \"Missing\""},
      {R"({ "states": [ { "name": "A", "speed": "fast" } ] })", "\"speed\" must be a number"},
      {R"({ "states": [ { "speed": 1 } ] })", "missing \"name\""},
      {R"({ "clips": [ { "name": "C", "curves": [ { "property": "active", "keys": [[0]] } ] } ] })",
       "a key must be [time, value]"},
      {R"({ "states": [ { "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "P", "mode": "Sometimes" } ] } ] } ] })",
       "unknown condition mode"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.json);
    // A capture for each row keeps an error logged by an earlier row from satisfying this one's
    // check.
    Log::BeginCapture();
    EXPECT_EQ(AnimatorController::LoadFromJson(b.json), nullptr);
    EXPECT_TRUE(Log::CapturedContains(b.logged, LogLevel::Error));
    Log::EndCapture();
  }
  Log::BeginCapture();
  EXPECT_EQ(AnimatorController::LoadFromFile("/nonexistent/door.json"), nullptr);
  EXPECT_TRUE(Log::CapturedContains("cannot open controller: '/nonexistent/door.json' does not exist", LogLevel::Error));
  Log::EndCapture();
}

TEST(AnimatorControllerJson, SpecialFilesAndDeepNestingAreRefusedWithTheirCause) {
  testing::TempFolder folder;
  testing::SpecialFiles special(folder.Path());
  ASSERT_TRUE(special.Made());
  std::vector<testing::SpecialFile> cases = special.All();
  // The 20,000 nested arrays sit under "x" inside a state, so the depth limit must apply to the
  // whole document, wherever the nesting occurs.
  testing::WriteFile(folder.File("deep.json"),
                     R"({ "states": [ { "name": "A", "x": )" + std::string(20000, '[') + std::string(20000, ']') + "} ] }");
  // The expected text starts with the file name, so the log tells which file was refused as well
  // as why.
  cases.push_back({folder.File("deep.json"), "deep.json: nested deeper than 128 levels"});
  for (const auto& c : cases) {
    Log::BeginCapture();
    EXPECT_EQ(AnimatorController::LoadFromFile(c.path), nullptr) << c.path;
    EXPECT_TRUE(Log::CapturedContains(c.cause, LogLevel::Error)) << c.path;
    Log::EndCapture();
  }
}

}  // namespace
}  // namespace engine
