// The runtime host, DontDestroy and the bridges that answer for other platforms.
#include "framework/core/desktop_bridge.h"
#include "framework/core/dont_destroy.h"
#include "framework/core/internal_util.h"
#include "framework/core/vy_poki.h"
#include "framework/core/vy_runtime.h"
#include "framework/core/windows_bridge.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/scene/scene_manager.h"
#include "tests/framework/services/services_fixture.h"

namespace {

using VY::Internal::InternalUtil;
using VY::Internal::VYRuntime;

class RuntimeTest : public veyra_test::ServicesTest {
 protected:
  // The IsAlive filter leaves out objects that are already destroyed but may still be visited, so
  // a replaced host is not counted next to its successor.
  [[nodiscard]] static int CountNamed(const std::string& name) {
    int count = 0;
    engine::ForEachGameObject([&](engine::GameObject* go) {
      if (go->IsAlive() && go->name == name) ++count;
    });
    return count;
  }
};

// Never ends by itself: it counts once, then waits a frame, for as long as its host runs it. The
// counter belongs to the caller and must outlive the routine; the test below destroys the host
// while its local counter is still in scope.
engine::Routine Tick(int* ticks) {
  while (true) {
    ++*ticks;
    co_await engine::NextFrame{};
  }
}

TEST_F(RuntimeTest, WithoutARootOneHiddenHostIsMadeAndItOutlivesSceneLoads) {
  // The first call makes the host and the second must find it, so the count of named objects stays
  // at one.
  engine::Behaviour* first = InternalUtil::GetRuntimeBehaviour();
  engine::Behaviour* second = InternalUtil::GetRuntimeBehaviour();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_NE(dynamic_cast<VYRuntime*>(first), nullptr);
  EXPECT_EQ(CountNamed("[vy-runtime]"), 1);
  // Belonging to the persistent scene is what lets the host outlive the load below.
  EXPECT_EQ(first->gameObject()->scene(), engine->PersistentScene());

  int ticks = 0;
  first->StartCoroutine(Tick(&ticks));
  ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
  engine->Run(3);
  ASSERT_EQ(engine::SceneManager::GetActiveScene()->name, "Start");
  EXPECT_EQ(InternalUtil::GetRuntimeBehaviour(), first) << "the same host after the load";
  EXPECT_GE(ticks, 3) << "its routines ran on through the load";

  // Once the host is gone a new one is made (maybe at the same address: compare ids).
  const int64_t firstId = first->GetInstanceID();
  // The id was copied beforehand because the old pointer cannot be used after this. Destroy takes
  // effect with the frame, so one Step is needed before asking for a new host.
  engine::Object::Destroy(first->gameObject());
  engine->Step();
  engine::Behaviour* third = InternalUtil::GetRuntimeBehaviour();
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third->GetInstanceID(), firstId);
  EXPECT_EQ(CountNamed("[vy-runtime]"), 1);
}

TEST_F(RuntimeTest, WithARootTheRootIsTheHost) {
  // The root is itself a behaviour and serves as the host, so no separate object may appear.
  Veyra::VyApi* root = StartRoot();
  EXPECT_EQ(InternalUtil::GetRuntimeBehaviour(), root);
  EXPECT_EQ(CountNamed("[vy-runtime]"), 0);
}

TEST_F(RuntimeTest, DontDestroyKeepsItsObjectAcrossASceneLoad) {
  engine::GameObject* kept = engine::GameObject::Create("Kept");
  engine::GameObject* child = engine::GameObject::Create("Child", kept);
  // Placed on the child on purpose: it is the parent, as the root of the hierarchy, that has to
  // move to the persistent scene with everything below it.
  child->AddComponent<Veyra::DontDestroy>();
  engine::GameObject* dropped = engine::GameObject::Create("Dropped");
  // Plain pointers would dangle for an object the load destroys. The weak references turn null
  // instead, so survival can be tested without touching freed memory.
  engine::WeakRef<engine::GameObject> keptRef(kept), droppedRef(dropped);
  // Gives the component a frame to act before the load begins.
  engine->Step();
  ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
  engine->Run(2);
  EXPECT_TRUE(keptRef.Get() != nullptr) << "the object (with its root) survives";
  EXPECT_EQ(kept->scene(), engine->PersistentScene());
  EXPECT_EQ(droppedRef.Get(), nullptr);
}

TEST_F(RuntimeTest, BridgesForOtherPlatformsAnswerAtOnceAndTheDesktopBridgeAnswersHere) {
  // These calls have no result to compare. The test only requires that they return without a
  // platform behind them; the two queries further down must answer false.
  VY::Poki::API::vyPoki::GameLoadingStart();
  VY::Poki::API::vyPoki::GameLoadingFinished();
  VY::Poki::API::vyPoki::GamePlayStart();
  VY::Poki::API::vyPoki::GamePlayStop();
  VY::Poki::API::vyPoki::HappyTime(1.0f);
  Veyra::WindowsBridge::VungleInit("app");
  Veyra::WindowsBridge::VungleShowAd();
  Veyra::WindowsBridge::VungleShowRewardedAd();
  EXPECT_FALSE(Veyra::WindowsBridge::VungleIsAdAvailable());
  EXPECT_FALSE(Veyra::WindowsStoreBridge::VungleIsAdShowing());

  EXPECT_EQ(Veyra::DesktopBridge::GetCurrentModeType(), Veyra::DesktopBridge::UI_MODE_TYPE_NORMAL);
  // Set through the bridge but read back through UiMode and Settings: Television must show up in
  // both, which proves that the bridge keeps no mode of its own.
  Veyra::DesktopBridge::SetCurrentModeType(Veyra::DesktopBridge::UI_MODE_TYPE_TELEVISION);
  EXPECT_EQ(Veyra::UiMode::CurrentModeType(), Veyra::UiModeType::Television) << "one UI mode for the whole framework";
  EXPECT_EQ(Veyra::Settings::GetDeviceTypeHelper(), Veyra::DeviceType::TV);
  Veyra::DesktopBridge::ShowToast("Saved");
  EXPECT_TRUE(LogHas("I [veyra] toast: Saved"));
}

}  // namespace
