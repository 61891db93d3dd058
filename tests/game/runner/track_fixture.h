// A small gameplay scene built in code: the player rig (camera pivot and camera, jet with
// its body and three hit volumes, pick-up and magnet volumes), a pool of modules laid out
// as the track needs them, the runner manager with its recycling volume and the physics
// layers, on the simulated clock with an Input the frame latches.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/process_state.h"
#include "game/game_components.h"
#include "game/runner/endless_runner_manager.h"
#include "game/runner/hit_collider_script.h"
#include "game/runner/magnet_collider.h"
#include "game/runner/module_controller.h"
#include "game/runner/player_controller.h"
#include "game/runner/power_up_collider.h"
#include "game/runner/track_physics_layers.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_config.h"
#include "platform/engine/media/audio_source.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/sphere_collider.h"
#include "platform/engine/prefs/player_prefs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/scene_ref.h"

namespace runner_test {

using namespace engine;

/// A player whose mode and build the test decides.
class TestPlayer : public PlayerController {
 public:
  bool vr = false;
  bool daydream = false;

 protected:
  [[nodiscard]] bool VRMode() const override { return vr; }
  [[nodiscard]] bool DaydreamBuild() const override { return daydream; }
};

class TestMagnet : public MagnetCollider {
 public:
  bool vr = false;

 protected:
  [[nodiscard]] bool VRMode() const override { return vr; }
};

/// A manager whose hand-controller tutorial is pending when the test says so.
class TestManager : public EndlessRunnerManager {
 public:
  bool tutorialPending = false;

 protected:
  [[nodiscard]] bool TutorialPending() const override { return tutorialPending; }
};

/// Latches the test's Input at the start of every frame, as the input system does.
class LatchInput final : public EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return -100; }
  void OnFrameBegin() override { input->BeginFrame(1.0 / 60); }
  Input* input = nullptr;
};

/// How a test module is laid out.
struct ModuleSpec {
  int oxygenMarkers = 2;
  int coinMarkers = 2;
  bool withObstacle = true;
  float obstacleX = 3;  ///< the obstacle's x (it stands at the module's centre along z)
  float markerX = 4;    ///< x of every marker (y 4, the player's height)
};

class TrackFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::BeginCapture();
    Paths::SetDataFolder(data.Path());
    PlayerPrefs::Reset();
    PlayerPrefs::UseFile(data.File("prefs.json"));
    RegisterGameComponents();
    engine = std::make_unique<Engine>();
    ASSERT_TRUE(input.LoadConfig(InputConfig::DefaultPath()));
    Input::SetCurrent(&input);
    engine->InstallSystem(std::make_unique<LatchInput>()).input = &input;
    Random::InitState(7);
  }
  void TearDown() override {
    engine.reset();
    Input::SetCurrent(nullptr);
    Veyra::ResetProcessState();
    PlayerPrefs::Reset();
    Log::EndCapture();
  }

  static GameObject* Child(GameObject* parent, const std::string& name) { return GameObject::Create(name, parent); }

  /// A trigger volume on `go`: a box of `size`, or a sphere when `radius` > 0.
  static Collider* Volume(GameObject* go, Vector3 size, float radius = 0) {
    if (radius > 0) {
      auto* s = go->AddComponent<SphereCollider>();
      s->radius = radius;
      s->isTrigger = true;
      return s;
    }
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = true;
    return b;
  }

  /// The player rig at (0, 4, 0); the manager moves it along z at start.
  void MakePlayer() {
    GameObject* go = GameObject::Create("Player");
    go->SetActive(false);
    go->transform()->set_position({0, 4, 0});
    player = go->AddComponent<TestPlayer>();
    GameObject* pivot = Child(go, "Camera Pivot");
    GameObject* cam = Child(pivot, "Main Camera");
    cam->tag = "MainCamera";
    player->playerCam = cam->transform();
    GameObject* jet = Child(go, "PlayerJet");
    jetBody = jet->AddComponent<Rigidbody>();
    jetBody->isKinematic = true;
    player->playerJet = jet->transform();
    player->gameOverHit = "sounds/game-over-hit.wav";
    player->sideHit = "sounds/side-hit.wav";
    player->oxygenAlert = "sounds/oxygen-alert.wav";
    player->noOxygen = "sounds/no-oxygen.wav";
    player->boostPowerup = "sounds/boost-powerup.wav";
    player->gameOverText = Child(go, "GameOverText");
    player->gameOverText->SetActive(false);
    player->boostParticle = Child(go, "BoostParticle");
    player->boostParticle->SetActive(false);
    const struct {
      const char* name;
      ColliderType type;
      Vector3 at;
    } volumes[] = {{"Front", ColliderType::FrontCollider, {0, 0, 1.2f}},
                   {"Left", ColliderType::LeftCollider, {-0.9f, 0, 0}},
                   {"Right", ColliderType::RightCollider, {0.9f, 0, 0}}};
    for (const auto& v : volumes) {
      GameObject* h = Child(jet, v.name);
      h->layer = TrackPhysicsLayers::HIT_VOLUME_LAYER;
      h->transform()->set_localPosition(v.at);
      Volume(h, {0.6f, 0.6f, 0.6f});
      auto* script = h->AddComponent<HitColliderScript>();
      script->player = player;
      script->type = v.type;
      hit[static_cast<int>(v.type)] = script;
    }
    GameObject* magnetGo = Child(go, "Magnet Volume");
    magnetGo->layer = TrackPhysicsLayers::PLAYER_VOLUME_LAYER;
    Volume(magnetGo, {}, 8)->set_enabled(false);
    magnet = magnetGo->AddComponent<TestMagnet>();
    magnet->player = go;
    magnet->magnetIndicatorNormal = GameObject::Create("MagnetIndicatorNormal");
    magnet->magnetIndicatorVR = GameObject::Create("MagnetIndicatorVR");
    magnet->magnetIndicatorNormal->SetActive(false);
    magnet->magnetIndicatorVR->SetActive(false);
    GameObject* pickGo = Child(go, "PickUp Volume");
    pickGo->layer = TrackPhysicsLayers::PLAYER_VOLUME_LAYER;
    Volume(pickGo, {}, 1.5f);
    pickGo->AddComponent<AudioSource>()->playOnAwake = false;
    pickup = pickGo->AddComponent<PowerUpCollider>();
    pickup->player = player;
    pickup->magnetCollider = magnet;
  }

  /// A module with the seven children the track reads, inactive, under `modulesRoot`.
  GameObject* MakeModule(const std::string& name, const ModuleSpec& spec = {}) {
    GameObject* m = GameObject::Create(name, modulesRoot);
    m->SetActive(false);
    m->tag = "Module";
    m->layer = TrackPhysicsLayers::MODULE_LAYER;
    Volume(m, {12, 8, 40});
    auto* controller = m->AddComponent<ModuleController>();
    controller->player = player;
    auto pickupChild = [&](const char* childName, const char* tag, float x) {
      GameObject* p = Child(m, childName);
      p->tag = tag;
      p->layer = TrackPhysicsLayers::PICKUP_LAYER;
      p->transform()->set_localPosition({x, 6.5f, 10});
      Volume(p, {}, 0.5f);
      p->SetActive(false);
      return p;
    };
    auto markers = [&](const char* childName, int count) {
      GameObject* c = Child(m, childName);
      for (int i = 0; i < count; ++i)
        Child(c, "Marker " + std::to_string(i))->transform()->set_localPosition({spec.markerX, 4, -10.0f + 5 * i});
    };
    pickupChild("Oxygen", "Oxygen", -4);
    markers("OxygenPositions", spec.oxygenMarkers);
    pickupChild("Coin", "Coin", 4);
    markers("CoinPositions", spec.coinMarkers);
    // Magnet and boost stay where authored: out of the way of a player flying level at x 0.
    pickupChild("Magnet", "Magnet", -5);
    pickupChild("Boost", "Boost", 5);
    GameObject* obstacles = Child(m, "Obstacles");
    if (spec.withObstacle) {
      GameObject* o = Child(obstacles, "Boulder");
      o->tag = "Obstacle";
      o->layer = TrackPhysicsLayers::OBSTACLE_LAYER;
      o->transform()->set_localPosition({spec.obstacleX, 4, 0});
      Volume(o, {2, 2, 2});
    }
    return m;
  }

  /// Player, `count` modules and the manager; the scene wakes at the next Step.
  void MakeTrack(int count, const ModuleSpec& spec = {}, int initialModules = 6) {
    GameObject::Create("Track Physics")->AddComponent<TrackPhysicsLayers>();
    MakePlayer();
    GameObject* root = GameObject::Create("Modules");
    modulesRoot = root;
    player->modules = root;
    for (int i = 0; i < count; ++i) moduleObjects.push_back(MakeModule("Module " + std::to_string(i), spec));
    GameObject* m = GameObject::Create("EndlessRunnerManager");
    m->layer = TrackPhysicsLayers::RECYCLE_LAYER;
    Volume(m, {60, 60, 10});
    manager = m->AddComponent<TestManager>();
    manager->player = player->gameObject();
    manager->modulesRoot = root->transform();
    manager->initialModulesCount = initialModules;
    player->gameObject()->SetActive(true);
  }

  /// Modules on the track (shown), nearest first.
  [[nodiscard]] std::vector<GameObject*> Shown() const {
    std::vector<GameObject*> out;
    for (GameObject* m : moduleObjects)
      if (m->activeSelf()) out.push_back(m);
    std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
      return a->transform()->position().z < b->transform()->position().z;
    });
    return out;
  }

  void Frames(int n) { engine->Run(n); }
  void Seconds(double s) { engine->RunFor(s); }

  engine::testing::TempFolder data;
  std::unique_ptr<Engine> engine;
  Input input;
  veyra_test::SceneRef<TestPlayer> player{"player"};
  veyra_test::SceneRef<Rigidbody> jetBody{"jetBody"};
  veyra_test::SceneRef<HitColliderScript> hit[3];
  veyra_test::SceneRef<TestMagnet> magnet{"magnet"};
  veyra_test::SceneRef<PowerUpCollider> pickup{"pickup"};
  veyra_test::SceneRef<GameObject> modulesRoot{"modulesRoot"};
  veyra_test::SceneRef<TestManager> manager{"manager"};
  std::vector<veyra_test::SceneRef<GameObject>> moduleObjects;
};

}  // namespace runner_test
