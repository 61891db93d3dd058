#include "app/demo_scene.h"

#include <cmath>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/prefs/player_prefs.h"

namespace app {
namespace {

using namespace engine;

DemoResult g_progress;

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

class DemoOrb : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoOrb)
  GameObject* jet = nullptr;
  float speed = 12;
  void Update() override {
    Vector3 p = transform()->position() + Vector3{0, 0, -speed * Time::deltaTime()};
    transform()->set_position(p);
    if (jet && Vector3::Distance(p, jet->transform()->position()) < 1.2f) {
      jet->SendMessage("OnCollected");
      Object::Destroy(gameObject());
    } else if (p.z < -5) {
      Object::Destroy(gameObject());
    }
  }
};

class DemoSpawner : public Behaviour {
 public:
  ENGINE_COMPONENT(DemoSpawner)
  GameObject* jet = nullptr;
  float interval = 0.5f;
  void Start() override { StartCoroutine("spawn", Spawn()); }
  Routine Spawn() {
    while (true) {
      co_await WaitForSeconds(interval);
      GameObject* orb = GameObject::Create("Orb " + std::to_string(++g_progress.spawned), gameObject());
      orb->tag = "Coin";
      orb->transform()->set_position({Random::Range(-5.0f, 5.0f), 1.5f, 40});
      orb->AddComponent<DemoOrb>()->jet = jet;
      orb->AddComponent<DemoSpinner>()->degreesPerSecond = 180;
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

  GameObject* course = GameObject::Create("Course");
  for (int i = 0; i < 8; ++i) {
    GameObject* ring = GameObject::Create("Ring " + std::to_string(i), course);
    ring->transform()->set_localPosition({0, 1.5f, 5.0f + 5.0f * static_cast<float>(i)});
    ring->AddComponent<DemoSpinner>()->degreesPerSecond = 20.0f + 10.0f * static_cast<float>(i);
  }
  GameObject* jetObject = GameObject::Create("Jet");
  jetObject->tag = "Player";
  jetObject->transform()->set_localPosition({0, 1.5f, 0});
  auto* jet = jetObject->AddComponent<DemoJet>();
  GameObject* spawner = GameObject::Create("Spawner");
  spawner->AddComponent<DemoSpawner>()->jet = jetObject;
  GameObject::Create("Status")->AddComponent<DemoStatus>()->jet = jet;
}

DemoResult DemoProgress() { return g_progress; }

}  // namespace app
