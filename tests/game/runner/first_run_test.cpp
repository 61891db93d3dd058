// The shipped gameplay scene as a first-time player meets it: the start of a run is open
// water that a jet flying straight through survives, the modules whose obstacles come first
// leave the middle free, and the first run's hint, on the screen and in a headset, covers
// neither the jet nor the track ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/vr/gyro_camera.h"
#include "framework/vr/vr_system.h"
#include "game/game_components.h"
#include "game/hud/in_game_ui_manager.h"
#include "game/runner/endless_runner_manager.h"
#include "game/runner/module_controller.h"
#include "game/runner/player_controller.h"
#include "game/runner/run_summary.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/game/hud/hud_fixture.h"

namespace {

using namespace engine;

// A VR runtime that is on (or off) from the start.
class FixedVRRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  explicit FixedVRRuntime(bool on) : on_(on) {}
  [[nodiscard]] bool IsVREnabled() const override { return on_; }
  [[nodiscard]] bool IsVRSupported() const override { return on_; }

 private:
  bool on_;
};

// A rectangle on the screen, in pixels.
struct ScreenBox {
  Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
  void Add(Vector2 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  [[nodiscard]] bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class FirstRunTest : public hud_test::ShippedGameTest {
 protected:
  void SetUp() override {
    ShippedGameTest::SetUp();
    subscription_ = RunEvents::OnRunEnded().Add([this](const RunSummary& s) { runs.push_back(s); });
  }
  void TearDown() override {
    RunEvents::OnRunEnded().Remove(subscription_);
    ShippedGameTest::TearDown();
  }

  // The gameplay scene, in a headset when `vr` (the head then follows the gyroscope, level
  // and straight ahead).
  void Play(bool vr) {
    Veyra::VyApi::VR()->UseRuntime(std::make_unique<FixedVRRuntime>(vr));
    Input& input = engine->System<InputSystem>().input();
    input.SetGyroPresent(true);
    input.SetGyroAttitude(Quaternion::identity());
    ASSERT_TRUE(SceneManager::LoadScene("GameplayMode"));
    engine->Step();
    ASSERT_EQ(SceneManager::GetActiveScene()->name, "GameplayMode");
    if (vr) {
      Camera* head = Veyra::VyApi::VR()->GetVRCamera();
      ASSERT_NE(head, nullptr);
      head->gameObject()->AddComponent<Veyra::GyroCamera>();
    }
    engine->Step();
    player = FindObjectOfType<PlayerController>();
    manager = FindObjectOfType<EndlessRunnerManager>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(manager, nullptr);
  }

  // The screen box of `rect` as `camera` sees it (null: a canvas over the screen).
  static ScreenBox BoxOf(const RectTransform& rect, const Camera* camera) {
    ScreenBox box;
    for (const Vector3& corner : rect.GetWorldCorners()) {
      if (camera) {
        const Vector3 p = camera->WorldToScreenPoint(corner);
        box.Add({p.x, p.y});
      } else {
        box.Add(RectTransformUtility::WorldToScreenPoint(nullptr, corner));
      }
    }
    return box;
  }

  // Whether `box` covers the jet or any of the track ahead that a player watches: the middle
  // and the open line's width, from just ahead of the jet to `reach` (usually where the fog
  // closes in).
  [[nodiscard]] std::string WhatItCovers(const ScreenBox& box, const Camera& camera, float reach = 80) const {
    const Transform* jet = GameObject::Find("PlayerJet")->transform();
    const Vector3 at = jet->position();
    for (float dx : {-1.0f, 0.0f, 1.0f})
      for (float dy : {-0.4f, 0.0f, 0.4f}) {
        const Vector3 p = camera.WorldToScreenPoint(at + Vector3{dx, dy, 0});
        if (p.z > 0 && box.Contains({p.x, p.y})) return "the jet";
      }
    for (float ahead = 5; ahead <= reach; ahead += 5)
      for (float x : {-manager->openLineSway, 0.0f, manager->openLineSway}) {
        const Vector3 p = camera.WorldToScreenPoint({x, at.y, at.z + ahead});
        if (p.z > 0 && box.Contains({p.x, p.y})) return "the track " + std::to_string(static_cast<int>(ahead)) + " m ahead";
      }
    return "";
  }

  PlayerController* player = nullptr;
  EndlessRunnerManager* manager = nullptr;
  std::vector<RunSummary> runs;

 private:
  int subscription_ = 0;
};

// The run used to end at the first module with obstacles, 7 to 9 s in, for a player who had
// not found the keys yet.
TEST_F(FirstRunTest, AJetThatNeverSteersFliesThroughTheOpenStart) {
  Play(false);
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Error)) << "the scene wakes without errors";
  engine->RunFor(15);
  EXPECT_FALSE(player->gameOver) << (runs.empty() ? std::string() : runs[0].cause + " after " +
                                                                        std::to_string(runs[0].seconds) + " s");
  EXPECT_TRUE(runs.empty());
  EXPECT_GE(player->CoinsCollected(), 1) << "the line of coins starts straight ahead";
}

// The modules whose obstacles come at the first level ask for no climb and no gap: a jet
// flying straight along the middle at the start's height passes them.
TEST_F(FirstRunTest, FirstObstaclesLeaveTheMiddleFree) {
  Play(false);
  const float height = manager->openLineHeight;
  // About the jet's hit volumes: its nose and its two flanks.
  const Vector2 half{0.95f, 0.45f};
  int firstLevel = 0, later = 0;
  for (size_t i = 0; i < manager->modulesRoot->childCount(); ++i) {
    GameObject* module = manager->modulesRoot->GetChild(i)->gameObject();
    auto* controller = module->GetComponent<ModuleController>();
    ASSERT_NE(controller, nullptr) << module->name;
    if (controller->obstacleLevel > 0) {
      ++later;
      continue;
    }
    ++firstLevel;
    const Vector3 origin = module->transform()->position();
    GameObject* obstacles = module->GetChild(ModuleController::OBSTACLES_CHILD);
    for (Collider* c : obstacles->GetComponentsInChildren<Collider>(true)) {
      const Bounds b = c->bounds();
      const Vector3 lo = b.min() - origin, hi = b.max() - origin;
      const bool overlaps = -half.x < hi.x && half.x > lo.x && height - half.y < hi.y && height + half.y > lo.y;
      EXPECT_FALSE(overlaps) << module->name << ": " << c->gameObject()->name << " stands in the middle";
    }
  }
  EXPECT_GE(firstLevel, 2) << "the first level has obstacles to meet";
  EXPECT_GE(later, firstLevel) << "most come later";
}

TEST_F(FirstRunTest, TheFirstRunsHintCoversNeitherTheJetNorTheTrackAhead) {
  Play(false);
  auto* hud = FindObjectOfType<InGameUIManager>();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->controlsHint, nullptr);
  ASSERT_TRUE(hud->controlsHint->activeInHierarchy()) << "the first run names the controls";
  const Camera* camera = GameObject::FindWithTag("MainCamera")->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  const ScreenBox box = BoxOf(*hud->controlsHint->GetComponent<RectTransform>(), nullptr);
  // Level, all the way to the fog; with the view turned as far as a player turns it to
  // climb, dive or swerve, the next second and a half of the track.
  Transform* view = camera->transform();
  const struct {
    Vector3 turn;
    float reach;
  } rows[] = {{{0, 0, 0}, 80}, {{-30, 0, 0}, 30}, {{30, 0, 0}, 30}, {{0, -40, 0}, 30}, {{-20, 40, 0}, 30}};
  for (const auto& row : rows) {
    view->set_localEulerAngles(row.turn);
    EXPECT_EQ(WhatItCovers(box, *camera, row.reach), "") << "view pitched " << row.turn.x << ", turned " << row.turn.y;
  }
}

TEST_F(FirstRunTest, InAHeadsetTheTutorialCoversNeitherTheJetNorTheTrackAhead) {
  Play(true);
  auto* hud = FindObjectOfType<InGameUIManager>();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->vrTutorial, nullptr);
  engine->Run(5);
  ASSERT_TRUE(hud->vrTutorial->activeInHierarchy()) << "the first run in a headset shows the tutorial";
  Camera* head = Veyra::VyApi::VR()->GetVRCamera();
  ASSERT_NE(head, nullptr);
  const ScreenBox box = BoxOf(*hud->vrTutorial->GetComponent<RectTransform>(), head);
  EXPECT_EQ(WhatItCovers(box, *head), "");
}

}  // namespace
