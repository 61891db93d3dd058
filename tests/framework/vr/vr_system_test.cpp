// The VR system's operations over the runtime "none" and over a stand-in runtime that can
// switch: refused switches, requests deferred while a switch runs, the VR camera and head,
// and the VR viewer's start modes and reticle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/vr/universal_vr_viewer.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/framework/core/framework_test_env.h"

namespace veyra_test {
namespace {

using Veyra::UniversalVRViewer;
using Veyra::VRSystem;

/// A runtime that switches at once (or stays switching while `holdSwitching`) and records calls.
class StandInRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  // Tests may write this directly, which changes the VR state without leaving an entry in calls.
  bool on = false;
  int starts = 0;
  std::vector<std::string> calls;
  void Start(engine::Camera*) override { ++starts; }
  // Does not look at flagSwitching. Holding requests back is VRSystem's job, so a request that
  // came through too early would show up in calls. The failure callback is unnamed because this
  // runtime never refuses.
  void EnableVR(bool turnOn, Succeeded succeeded, Failed) override {
    calls.push_back(turnOn ? "on" : "off");
    on = turnOn;
    // The callback may be empty, as when a caller passes none. The camera it receives is null, so
    // tests can count successes but not rely on a camera.
    if (succeeded) succeeded(nullptr);
  }
  void EnableReticle(bool turnOn) override { calls.push_back(turnOn ? "reticle on" : "reticle off"); }
  void OnSceneChange(engine::Camera* camera) override { sceneCameras.push_back(camera); }
  std::vector<engine::Camera*> sceneCameras;
  [[nodiscard]] bool IsVREnabled() const override { return on; }
  [[nodiscard]] bool IsVRSupported() const override { return true; }
  [[nodiscard]] std::string GetName() const override { return "cardboard"; }
};

class VRSystemTest : public FrameworkTest {
 protected:
  // Settings and the watch on initialisation must be in place before the root is made, since the
  // root reads and triggers them. Returns null when the framework does not start in time, so
  // callers assert on the result before using it.
  VRSystem* StartFramework(const std::string& profile = "") {
    UseSettings(SettingsJson(profile));
    WatchInitComplete();
    MakeRoot([](Veyra::VyApi& api) { api.actionReady = Veyra::ActionReady::Nothing; });
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
    if (!RunUntilStarted()) return nullptr;
    return Veyra::VyApi::VR();
  }
  // VRSystem takes ownership; the returned pointer is valid only while this runtime stays in use.
  StandInRuntime* UseStandIn(VRSystem* vr) {
    auto runtime = std::make_unique<StandInRuntime>();
    StandInRuntime* raw = runtime.get();
    vr->UseRuntime(std::move(runtime));
    return raw;
  }
};

TEST_F(VRSystemTest, TheNoneRuntimeRefusesEverySwitchAndChangesNothing) {
  VRSystem* vr = StartFramework();
  ASSERT_NE(vr, nullptr);
  EXPECT_EQ(vr->vrSystem(), "none");
  // Switching off is refused as well, even though VR is already off: the failure callback runs
  // exactly once, and no switch is left pending.
  for (bool turnOn : {true, false}) {
    std::vector<std::string> failures;
    bool succeeded = false;
    vr->EnableVR(turnOn, [&](engine::Camera*) { succeeded = true; }, [&](const std::string& m) { failures.push_back(m); });
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(failures, std::vector<std::string>{"No VR system available"});
    EXPECT_FALSE(vr->IsVREnabled());
    EXPECT_FALSE(vr->IsSwitchingMode());
  }
  vr->EnableVR(true);  // no callbacks: nothing to report to
  vr->EnableReticle(true);
  EXPECT_FALSE(vr->IsRequestingExit());
  EXPECT_FALSE(vr->IsSystemControllerConnected());
  EXPECT_TRUE(vr->StartCalled());
}

TEST_F(VRSystemTest, DidStartInVRFollowsTheProfile) {
  for (bool atStart : {true, false}) {
    // Each pass needs a fresh framework, because the answer comes from the profile that was in
    // force at start-up.
    Restart();
    VRSystem* vr = StartFramework(std::string(R"("enableVRAtStart": )") + (atStart ? "true" : "false"));
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vr->DidStartInVR(), atStart);
  }
}

TEST_F(VRSystemTest, TheVRCameraIsTheViewersElseTheMainCameraAndTheHeadIsTheViewer) {
  VRSystem* vr = StartFramework();
  ASSERT_NE(vr, nullptr);
  EXPECT_EQ(vr->GetVRCamera(), nullptr);
  EXPECT_EQ(vr->GetHeadTransform(), nullptr);
  auto* mainGo = engine::GameObject::Create("Main");
  mainGo->tag = "MainCamera";
  auto* mainCam = mainGo->AddComponent<engine::Camera>();
  EXPECT_EQ(vr->GetVRCamera(), mainCam);
  auto* headGo = engine::GameObject::Create("Head");
  auto* headCam = headGo->AddComponent<engine::Camera>();
  auto* viewer = headGo->AddComponent<UniversalVRViewer>();
  EXPECT_EQ(UniversalVRViewer::_instance(), viewer);
  EXPECT_EQ(vr->GetVRCamera(), headCam);
  EXPECT_EQ(vr->GetHeadTransform(), headGo->transform());
  engine::Object::DestroyImmediate(headGo);
  EXPECT_EQ(UniversalVRViewer::_instance(), nullptr);
  EXPECT_EQ(vr->GetVRCamera(), mainCam);
}

TEST_F(VRSystemTest, RequestsDuringASwitchWaitForItAndAreThenReplayed) {
  VRSystem* vr = StartFramework();
  ASSERT_NE(vr, nullptr);
  StandInRuntime* rt = UseStandIn(vr);
  // Set by hand to act as a switch in progress. Both requests below are then held by VRSystem, not
  // by the runtime.
  rt->flagSwitching = true;
  int succeeded = 0;
  vr->EnableVR(true, [&](engine::Camera*) { ++succeeded; });
  vr->EnableVR(false);
  EXPECT_EQ(vr->IsSwitchingMode(), true);
  engine->RunFor(0.5);
  EXPECT_TRUE(rt->calls.empty()) << "nothing reaches the runtime while it switches";
  // One Step after the flag falls is enough for both waiting requests to go through, "on" before
  // "off". The reverse order would leave VR in the wrong final state.
  rt->flagSwitching = false;
  engine->Step();
  EXPECT_EQ(rt->calls, (std::vector<std::string>{"on", "off"})) << "replayed in the order asked";
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(rt->starts, 1) << "the runtime starts once, before its first switch";
}

// One row of the start-mode table. With On from a VR-off state, the switch and its reticle call
// give "on", "reticle on", and the per-frame check adds the second "reticle on". Off sends the
// reticle call before the switch. KeepCurrent never switches: it sets the reticle if VR is on and
// calls nothing if it is off.
struct StartModeCase {
  UniversalVRViewer::StartMode mode;
  bool vrBefore;
  std::vector<std::string> calls;
  bool vrAfter;
};

TEST_F(VRSystemTest, TheViewerAppliesItsStartModeOnceTheFrameworkIsReady) {
  using M = UniversalVRViewer::StartMode;
  // After a switch the viewer's per-frame check sees the new state and sets the reticle again.
  for (const StartModeCase& c : {StartModeCase{M::On, false, {"on", "reticle on", "reticle on"}, true},
                                 StartModeCase{M::Off, true, {"reticle off", "off", "reticle off"}, false},
                                 StartModeCase{M::KeepCurrent, true, {"reticle on"}, true},
                                 StartModeCase{M::KeepCurrent, false, {}, false}}) {
    // Gives each row its own number in a failure message: the mode times ten, plus one if VR was
    // on before. The two KeepCurrent rows therefore differ by one.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.vrBefore);
    Restart();
    VRSystem* vr = StartFramework();
    ASSERT_NE(vr, nullptr);
    StandInRuntime* rt = UseStandIn(vr);
    // Written to the field rather than requested through EnableVR, so the starting state adds
    // nothing to the calls under test.
    rt->on = c.vrBefore;
    auto* viewer = engine::GameObject::Create("Head")->AddComponent<UniversalVRViewer>();
    // Assigned after AddComponent but before the first Step, which is early enough because the
    // mode is applied only once frames run.
    viewer->startMode = c.mode;
    engine->Step();
    engine->Step();
    EXPECT_EQ(rt->calls, c.calls);
    EXPECT_EQ(vr->IsVREnabled(), c.vrAfter);
    EXPECT_EQ(viewer->IsVREnabled(), c.vrAfter);
  }
}

TEST_F(VRSystemTest, SwitchingVROffFromAnywhereHidesTheReticleOnTheNextFrame) {
  VRSystem* vr = StartFramework();
  ASSERT_NE(vr, nullptr);
  StandInRuntime* rt = UseStandIn(vr);
  rt->on = true;
  engine::GameObject::Create("Head")->AddComponent<UniversalVRViewer>();
  engine->Step();
  engine->Step();
  // Drops what the viewer did while starting, so that only its reaction to the change below is
  // left.
  rt->calls.clear();
  // Changed behind the backs of both VRSystem and the viewer. No callback announces it, so the
  // viewer can notice only by comparing the state on its next frame.
  rt->on = false;
  engine->Step();
  EXPECT_EQ(rt->calls, std::vector<std::string>{"reticle off"});
}

TEST_F(VRSystemTest, EverySceneLoadGivesTheRuntimeTheNewScenesVRCamera) {
  VRSystem* vr = StartFramework();
  ASSERT_NE(vr, nullptr);
  StandInRuntime* rt = UseStandIn(vr);
  engine::BuildList list;
  list.Add("Empty", "scenes/Start.scene.json");
  engine::SceneManager::SetBuildList(list);
  ASSERT_TRUE(engine::SceneManager::LoadScene("Empty"));
  engine->Step();
  // The runtime was put in place after start-up, so this one load accounts for the single entry. A
  // scene without a camera is still reported, with null, so a runtime must accept a null camera
  // here.
  ASSERT_EQ(rt->sceneCameras.size(), 1u);
  EXPECT_EQ(rt->sceneCameras[0], nullptr) << "the scene has no camera";
}

TEST_F(VRSystemTest, ANameComparisonIgnoresCase) {
  VRSystem* vr = StartFramework();
  ASSERT_NE(vr, nullptr);
  EXPECT_TRUE(vr->IsVRSystem("NONE"));
  // From here the name comes from the new runtime's GetName, "cardboard", which must match
  // "Cardboard" while a different name is still rejected.
  UseStandIn(vr);
  EXPECT_TRUE(vr->IsVRSystem("Cardboard"));
  EXPECT_FALSE(vr->IsVRSystem("daydream"));
}

}  // namespace
}  // namespace veyra_test
