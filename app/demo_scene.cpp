#include "app/demo_scene.h"

#include <cmath>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/sphere_collider.h"
#include "platform/engine/prefs/player_prefs.h"

namespace app {
namespace {

using namespace engine;

DemoResult g_progress;

// A mesh with one lit, fogged material of its own colour.
void Paint(GameObject* go, std::shared_ptr<Mesh> mesh, Color colour) {
  go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  auto material = std::make_shared<Material>("Lit/Fog");
  material->set_color(colour);
  go->AddComponent<MeshRenderer>()->set_sharedMaterial(std::move(material));
}

class DemoSpinner : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoSpinner)
  float degreesPerSecond = 45;
  void Update() override { transform()->Rotate({0, 0, degreesPerSecond * Time::deltaTime()}); }
};

class DemoJet : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoJet)
  float speed = 6;
  float limit = 5;
  int score = 0;
  void Update() override {
    // Keys and the phone's tilt both steer.
    float steer = Input::GetAxis("Horizontal") + Input::Acceleration().x;
    steer = Mathf::Clamp(steer, -1, 1);
    Vector3 p = transform()->localPosition();
    p.x = Mathf::Clamp(p.x + steer * speed * Time::deltaTime(), -limit, limit);
    transform()->set_localPosition(p);
  }
  void OnCollected() {
    ++score;
    g_progress.collected = score;
  }
  void DeclareMessages(MessageTable& t) override { t.On("OnCollected", &DemoJet::OnCollected); }
};

// Orbs are trigger spheres; the jet's box meets them in the physics pass.
class DemoOrb : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoOrb)
  float speed = 12;
  void Update() override {
    Vector3 p = transform()->position() + Vector3{0, 0, -speed * Time::deltaTime()};
    transform()->set_position(p);
    if (p.z < -5) Object::Destroy(gameObject());
  }
  void OnTriggerEnter(Collider& other) override {
    if (!other.gameObject()->CompareTag("Player")) return;
    other.gameObject()->SendMessage("OnCollected");
    Object::Destroy(gameObject());
  }
};

class DemoSpawner : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoSpawner)
  float interval = 0.5f;
  void Start() override { StartCoroutine("spawn", Spawn()); }
  Routine Spawn() {
    while (true) {
      co_await WaitForSeconds(interval);
      GameObject* orb = GameObject::Create("Orb " + std::to_string(++g_progress.spawned), gameObject());
      orb->tag = "Coin";
      orb->transform()->set_position({Random::Range(-5.0f, 5.0f), 1.5f, 40});
      orb->AddComponent<DemoOrb>();
      orb->AddComponent<DemoSpinner>()->degreesPerSecond = 180;
      auto* trigger = orb->AddComponent<SphereCollider>();
      trigger->isTrigger = true;
      trigger->radius = 0.6f;
      Paint(orb, Mesh::Sphere(0.5f, 16, 12), {1.0f, 0.8f, 0.2f, 1});
    }
  }
};

class DemoStatus : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoStatus)
  DemoJet* jet = nullptr;
  void Start() override { InvokeRepeating("Report", 1.0f, 1.0f); }
  void Report() {
    Engine& e = Engine::Current();
    char line[160];
    std::snprintf(line, sizeof line, "t=%.1fs frame=%lld orbs=%zu score=%d jet.x=%.2f", Time::time(),
                  static_cast<long long>(Time::frameCount()), GameObject::FindGameObjectsWithTag("Coin").size(),
                  jet ? jet->score : 0, jet ? jet->transform()->localPosition().x : 0.0f);
    Log::Info("demo", line);
    (void)e;
  }
  void DeclareMessages(MessageTable& t) override { t.On("Report", &DemoStatus::Report); }
};

}  // namespace

void BuildDemoScene() {
  g_progress = {};
  int runs = PlayerPrefs::GetInt("demo.runs", 0) + 1;
  PlayerPrefs::SetInt("demo.runs", runs);
  PlayerPrefs::Save();
  Log::Info("demo", "demo scene, run " + std::to_string(runs) + " in this data folder");

  // Underwater look: blue-green fog, a sun from above, the camera behind the jet.
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.05f, 0.32f, 0.42f, 1};
  RenderSettings::fogMode = FogMode::Exponential;
  RenderSettings::fogDensity = 0.035f;
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  cameraObject->transform()->set_localPosition({0, 3.5f, -7});
  cameraObject->transform()->set_localEulerAngles({12, 0, 0});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = RenderSettings::fogColor;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->set_localEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->intensity = 1.1f;

  GameObject* course = GameObject::Create("Course");
  for (int i = 0; i < 8; ++i) {
    GameObject* ring = GameObject::Create("Ring " + std::to_string(i), course);
    ring->transform()->set_localPosition({0, 1.5f, 5.0f + 5.0f * static_cast<float>(i)});
    ring->AddComponent<DemoSpinner>()->degreesPerSecond = 20.0f + 10.0f * static_cast<float>(i);
    ring->transform()->set_localEulerAngles({90, 0, 0});
    Paint(ring, Mesh::Cylinder(2.5f, 0.3f, 24), {0.2f, 0.7f, 0.9f, 1});
  }
  GameObject* jetObject = GameObject::Create("Jet");
  jetObject->tag = "Player";
  jetObject->transform()->set_localPosition({0, 1.5f, 0});
  auto* jet = jetObject->AddComponent<DemoJet>();
  auto* hull = jetObject->AddComponent<BoxCollider>();
  hull->size = {1.6f, 0.8f, 2.4f};
  jetObject->AddComponent<Rigidbody>()->isKinematic = true;
  Paint(jetObject, Mesh::Box({1.6f, 0.8f, 2.4f}), {0.9f, 0.3f, 0.2f, 1});
  GameObject* spawner = GameObject::Create("Spawner");
  spawner->AddComponent<DemoSpawner>();
  GameObject::Create("Status")->AddComponent<DemoStatus>()->jet = jet;
}

DemoResult DemoProgress() { return g_progress; }

}  // namespace app
