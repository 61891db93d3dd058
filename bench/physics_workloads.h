// The physics peer workloads (see PEER-WORKLOADS), built on our engine. Shared by the
// benchmarks (bench/physics_bench.cpp) and the tests that assert their checks, so both
// run the very same scene. Build one after making an Engine; step it; read the result.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/physics/sphere_collider.h"

namespace workloads {

// ---------------------------------------------------------------- triggers200

/// One sphere of a lane: x = sign * 8 sin(pi * tick / 60), counting its trigger enters.
class LaneSphere final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(LaneSphere)
  float sign = 1;
  int contacts = 0;
  void Update() override {
    double tick = static_cast<double>(engine::Time::frameCount());
    engine::Transform* t = transform();
    engine::Vector3 p = t->localPosition();
    p.x = sign * 8.0f * static_cast<float>(std::sin(3.14159265358979323846 * tick / 60.0));
    t->set_localPosition(p);
  }
  void OnTriggerEnter(engine::Collider& /*other*/) override { ++contacts; }
};

/// 100 lanes on a 10 x 10 grid, two trigger spheres (r 0.5) per lane crossing each other.
class Triggers200 {
 public:
  static constexpr int FRAMES = 600;
  static constexpr int EXPECTED_CONTACTS = 2200;  // 100 lanes x 2 spheres x 11 crossings

  Triggers200() {
    for (int k = 0; k < 100; ++k) {
      for (float sign : {1.0f, -1.0f}) {
        engine::GameObject* go = engine::GameObject::Create("Sphere");
        go->transform()->set_localPosition({0, static_cast<float>(k % 10) * 1.5f, static_cast<float>(k / 10) * 1.5f});
        auto* collider = go->AddComponent<engine::SphereCollider>();
        collider->radius = 0.5f;
        collider->isTrigger = true;
        auto* s = go->AddComponent<LaneSphere>();
        s->sign = sign;
        spheres_.push_back(s);
      }
    }
  }
  /// Sum of every sphere's trigger-enter count.
  [[nodiscard]] int Contacts() const {
    int n = 0;
    for (const LaneSphere* s : spheres_) n += s->contacts;
    return n;
  }

 private:
  std::vector<LaneSphere*> spheres_;
};

// ---------------------------------------------------------------- runner

/// The workload's random numbers: s = (s * 1103515245 + 12345) mod 2^31, rand(n) = (s >> 16) mod n.
class RunnerRandom {
 public:
  explicit RunnerRandom(uint32_t seed) : s_(seed) {}
  int Next(int n) {
    s_ = static_cast<uint32_t>((uint64_t{s_} * 1103515245u + 12345u) % (uint64_t{1} << 31));
    return static_cast<int>((s_ >> 16) % static_cast<uint32_t>(n));
  }

 private:
  uint32_t s_;
};

struct RunnerTally {
  int score = 0;
  int hits = 0;
  int recycles = 0;
  int coinsPlaced = 0;
};

class RunnerCoin final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(RunnerCoin)
  bool collected = false;
  void Update() override {
    transform()->Rotate({0, 3.0f * engine::RAD2DEG * engine::Time::deltaTime(), 0});  // 3 rad/s about y
  }
};

class RunnerPlayer final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(RunnerPlayer)
  RunnerTally* tally = nullptr;
  void OnTriggerEnter(engine::Collider& other) override {
    if (other.CompareTag("Coin")) {
      auto* coin = other.GetComponent<RunnerCoin>();
      if (coin && !coin->collected) {
        coin->collected = true;
        ++tally->score;
        engine::Vector3 p = coin->transform()->localPosition();
        coin->transform()->set_localPosition({p.x, -100, p.z});  // hidden below the track
      }
    } else if (other.CompareTag("Obstacle")) {
      ++tally->hits;
    }
  }
};

class RunnerModule final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(RunnerModule)
  RunnerTally* tally = nullptr;
  RunnerRandom* random = nullptr;
  std::vector<RunnerCoin*> coins;
  std::vector<engine::Transform*> markers;  // marker m = 5 * container + k

  void Populate() {
    for (RunnerCoin* coin : coins) {
      int m = random->Next(10);
      coin->collected = false;
      coin->transform()->set_position(markers[static_cast<size_t>(m)]->position());
      ++tally->coinsPlaced;
    }
  }
  void Update() override {
    float f = static_cast<float>(engine::Time::frameCount());
    float speed = 20.0f + 20.0f * std::min(f / 3600.0f, 1.0f);
    engine::Transform* t = transform();
    engine::Vector3 p = t->localPosition();
    p.z -= speed * engine::Time::deltaTime();
    if (p.z < -160) {
      p.z += 240;
      t->set_localPosition(p);
      engine::Physics::MarkTeleported(gameObject());  // a jump, not a sweep through the player
      Populate();
      ++tally->recycles;
      return;
    }
    t->set_localPosition(p);
  }
};

/// A player box at the origin, six track modules of coins and obstacles running past it.
class Runner {
 public:
  static constexpr int FRAMES = 3600;
  static constexpr int TRACK_LAYER = 8;

  Runner() : random_(12345) {
    // Track pieces only meet the player: coins and obstacles never pair with each other.
    engine::Physics::IgnoreLayerCollision(TRACK_LAYER, TRACK_LAYER);

    engine::GameObject* player = engine::GameObject::Create("Player");
    player->AddComponent<engine::BoxCollider>()->isTrigger = true;  // size 1: half-extents 0.5
    player->AddComponent<engine::Rigidbody>()->isKinematic = true;
    player->AddComponent<RunnerPlayer>()->tally = &tally_;

    const engine::Vector3 obstacles[3] = {{-3, 0, 8}, {0, 0, 16}, {3, 0, 32}};
    for (int j = 0; j < 6; ++j) {
      engine::GameObject* go = engine::GameObject::Create("Module");
      go->transform()->set_localPosition({0, 0, 40.0f * static_cast<float>(j)});
      auto* module = go->AddComponent<RunnerModule>();
      module->tally = &tally_;
      module->random = &random_;
      for (int c = 0; c < 2; ++c) {
        engine::GameObject* container = engine::GameObject::Create("Markers", go);
        container->transform()->set_localPosition({3.0f * static_cast<float>(c), 0, 0});
        for (int k = 0; k < 5; ++k) {
          engine::GameObject* marker = engine::GameObject::Create("Marker", container);
          marker->transform()->set_localPosition({0, 0, 4.0f + 8.0f * static_cast<float>(k)});
          module->markers.push_back(marker->transform());
        }
      }
      for (engine::Vector3 at : obstacles) {
        engine::GameObject* o = engine::GameObject::Create("Obstacle", go);
        o->tag = "Obstacle";
        o->layer = TRACK_LAYER;
        o->transform()->set_localPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = {2, 2, 1};
        box->isTrigger = true;
      }
      for (int i = 0; i < 4; ++i) {
        engine::GameObject* c = engine::GameObject::Create("Coin", go);
        c->tag = "Coin";
        c->layer = TRACK_LAYER;
        auto* sphere = c->AddComponent<engine::SphereCollider>();
        sphere->radius = 0.5f;
        sphere->isTrigger = true;
        module->coins.push_back(c->AddComponent<RunnerCoin>());
      }
      module->Populate();
      modules_.push_back(module);
    }
  }

  [[nodiscard]] const RunnerTally& Tally() const { return tally_; }
  /// World z of module 0.
  [[nodiscard]] float Module0Z() const { return modules_.front()->transform()->position().z; }

 private:
  RunnerTally tally_;
  RunnerRandom random_;
  std::vector<RunnerModule*> modules_;
};

}  // namespace workloads
