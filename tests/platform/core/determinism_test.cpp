// Determinism: a small scripted world (spawning on timed calls, routines with random waits,
// delayed destruction, objects switched off and on) run for a fixed number of frames gives
// the same world every time in one process, whatever ran before it and whatever other
// engine is alive beside it. The world is compared by a hash of every object's name,
// active flag and pose and of each swimmer's own state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"

using namespace engine;

namespace {

constexpr int FRAMES = 300;

struct WorldStats {
  int spawned = 0;
  int destroyed = 0;
  int bounces = 0;
  int toggles = 0;
};
WorldStats* g_stats = nullptr;

Routine Bounce(class Swimmer* s);

class Swimmer : public Behaviour {
 public:
  Vector3 velocity;
  int bounces = 0;
  int64_t frames = 0;
  void OnEnable() override { StartCoroutine("bounce", Bounce(this)); }
  void Update() override {
    ++frames;
    transform()->Translate(velocity * Time::deltaTime(), true);
    transform()->Rotate({0, 90 * Time::deltaTime(), 0});
  }
  void LateUpdate() override {
    Vector3 p = transform()->localPosition();
    if (p.y < 0) transform()->set_localPosition({p.x, 0, p.z});
  }
};

Routine Bounce(Swimmer* s) {
  while (true) {
    co_await WaitForSeconds(Random::Range(0.1f, 0.4f));
    s->velocity = Vector3{-s->velocity.x, s->velocity.y - 0.5f, s->velocity.z * 0.9f};
    ++s->bounces;
    ++g_stats->bounces;
    if (s->bounces == 4) GameObject::Create(s->name() + " fin", s->gameObject())->transform()->set_localPosition({0, 1, 0});
  }
}

// Switches its object off for a few frames now and then; its swimmer's routine ends and
// starts again on OnEnable.
Routine Blink(WeakRef<GameObject> target) {
  while (true) {
    co_await WaitForSeconds(0.7);
    if (!target) co_return;  // destroyed meanwhile
    target->SetActive(false);
    ++g_stats->toggles;
    co_await WaitForEndOfFrame{};
    for (int i = Random::Range(1, 4); i > 0; --i) co_await NextFrame{};
    if (!target) co_return;
    target->SetActive(true);
  }
}

class Spawner : public Behaviour {
 public:
  std::vector<WeakRef<GameObject>> swimmers;
  void Start() override { InvokeRepeating("Spawn", 0.1f, 0.25f); }
  void Spawn() {
    const int n = g_stats->spawned++;
    GameObject* go = GameObject::Create("Swimmer " + std::to_string(n));
    go->transform()->set_localPosition({Random::Range(-5.0f, 5.0f), Random::Range(0.0f, 3.0f), 0});
    go->AddComponent<Swimmer>()->velocity = {Random::Range(-1.0f, 1.0f), Random::Range(0.0f, 2.0f), 1};
    swimmers.emplace_back(go);
    if (n % 4 == 1) StartCoroutine(Blink(go));
    if (n % 3 == 2) {
      for (auto& w : swimmers)
        if (GameObject* oldest = w.Get()) {
          Object::Destroy(oldest, Random::Range(0.0f, 0.5f));
          w = WeakRef<GameObject>();
          ++g_stats->destroyed;
          break;
        }
    }
  }
  void DeclareMessages(MessageTable& t) override { t.On("Spawn", &Spawner::Spawn); }
};

void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
}
void MixFloat(uint64_t& h, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Mix(h, &bits, sizeof bits);
}

uint64_t WorldHash(const Engine& engine) {
  uint64_t h = 1469598103934665603ull;
  engine.ForEachObject([&h](GameObject* go) {
    Mix(h, go->name.data(), go->name.size());
    const char active = go->activeSelf() ? 1 : 0;
    Mix(h, &active, 1);
    Transform* t = go->transform();
    for (float f : {t->position().x, t->position().y, t->position().z, t->rotation().x, t->rotation().y,
                    t->rotation().z, t->rotation().w})
      MixFloat(h, f);
    if (auto* s = go->GetComponent<Swimmer>()) {
      Mix(h, &s->bounces, sizeof s->bounces);
      Mix(h, &s->frames, sizeof s->frames);
      MixFloat(h, s->velocity.x);
      MixFloat(h, s->velocity.y);
    }
  });
  return h;
}

struct Outcome {
  uint64_t hash = 0;
  WorldStats stats;
  size_t routines = 0;
};

Outcome RunWorld(uint64_t seed = 20240601) {
  Outcome out;
  g_stats = &out.stats;
  {
    Engine engine;
    Engine::Scope in(engine);
    Random::InitState(seed);
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    engine.Run(FRAMES);
    out.hash = WorldHash(engine);
    out.routines = engine.RunningRoutineCount();
  }
  g_stats = nullptr;
  return out;
}

}  // namespace

TEST(Determinism, TheSameScriptedWorldGivesTheSameHashEveryRun) {
  const Outcome first = RunWorld();
  EXPECT_GT(first.stats.spawned, 15);
  EXPECT_GT(first.stats.destroyed, 4);
  EXPECT_GT(first.stats.bounces, 30);
  EXPECT_GT(first.stats.toggles, 2);
  EXPECT_GT(first.routines, 5u);

  const Outcome second = RunWorld();
  EXPECT_EQ(second.hash, first.hash);
  EXPECT_EQ(second.stats.bounces, first.stats.bounces);
  EXPECT_NE(RunWorld(7).hash, first.hash) << "the hash sees the world: other random numbers, another world";

  // Another engine alive beside it, with objects, a routine and the global random numbers
  // drawn from, changes nothing.
  Engine outer;
  WorldStats elsewhere;
  g_stats = &elsewhere;
  GameObject::Create("Elsewhere")->AddComponent<Swimmer>();
  (void)Random::Range(0, 100);
  outer.Run(30);
  const Outcome beside = RunWorld();
  g_stats = &elsewhere;
  outer.Step();
  g_stats = nullptr;
  EXPECT_EQ(beside.hash, first.hash);
  EXPECT_EQ(&Engine::Current(), &outer);
}
