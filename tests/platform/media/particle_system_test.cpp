#include "platform/engine/media/particle_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/scene_builder.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  /// A system set up by `setup` before it wakes (so playOnAwake and the seed see the fields).
  ParticleSystem* Make(const std::function<void(ParticleSystem&)>& setup, const std::string& name = "emitter") {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startLifetimeMin = ps->startLifetimeMax = 100;  // nothing dies unless a test asks
    setup(*ps);
    go->SetActive(true);
    return ps;
  }

  Engine engine;  // 60 frames a second on the simulated clock
};

TEST_F(ParticleSystemTest, EmissionCountsTable) {
  struct Case {
    const char* label;
    float rate;
    int burst;
    int maxParticles;
    int frames;
    int expected;
  };
  const Case cases[] = {
      {"10 a second for a second", 10, 0, 1000, 60, 10},
      {"30 a second for two seconds", 30, 0, 1000, 120, 60},
      {"7 a second for half a second rounds down", 7, 0, 1000, 30, 3},
      {"a burst alone", 0, 25, 1000, 10, 25},
      {"a burst then the rate", 10, 5, 1000, 30, 10},
      {"the pool caps the rate", 1000, 0, 50, 60, 50},
      {"the pool caps the burst", 0, 80, 50, 1, 50},
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = Make([&](ParticleSystem& p) {
      p.emissionRate = c.rate;
      p.burstCount = c.burst;
      p.maxParticles = c.maxParticles;
    });
    engine.Run(c.frames);
    EXPECT_EQ(ps->particleCount(), c.expected) << c.label;
    EXPECT_TRUE(ps->isPlaying()) << c.label;
    Object::Destroy(ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, LoopingRepeatsTheBurstAndOneShotEndsAfterItsDuration) {
  ParticleSystem* loop = Make([](ParticleSystem& p) {
    p.emissionRate = 0;
    p.burstCount = 3;
    p.duration = 1;
  });
  ParticleSystem* once = Make([](ParticleSystem& p) {
    p.emissionRate = 10;
    p.duration = 1;
    p.looping = false;
  });
  engine.Run(150);  // 2.5 s: cycles start at 0, 1 and 2 s
  EXPECT_EQ(loop->particleCount(), 9);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(once->particleCount(), 10);
  EXPECT_FALSE(once->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.emissionRate = 0;
    p.burstCount = 8;
    p.startLifetimeMin = 0.25f;
    p.startLifetimeMax = 0.5f;
  });
  engine.Run(14);  // 0.23 s
  EXPECT_EQ(ps->particleCount(), 8);
  engine.Run(17);  // 0.52 s
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying()) << "the system plays on with nothing alive";
}

TEST_F(ParticleSystemTest, ThePoolNeverGrowsPastMaxParticlesAndIsMadeOnce) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.emissionRate = 2000;
    p.maxParticles = 40;
    p.startLifetimeMin = 0.1f;
    p.startLifetimeMax = 0.3f;
  });
  ASSERT_EQ(ps->poolCapacity(), 40u);
  const Particle* storage = ps->particles().data();
  for (int frame = 0; frame < 120; ++frame) {
    engine.Step();
    ASSERT_LE(ps->particleCount(), 40) << "frame " << frame;
  }
  ps->Emit(100);
  EXPECT_EQ(ps->particleCount(), 40);
  EXPECT_EQ(ps->poolCapacity(), 40u);
  EXPECT_EQ(ps->particles().data(), storage) << "no reallocation after start";
}

TEST_F(ParticleSystemTest, NothingIsEmittedWhileStoppedAndPlayStartsAgain) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.emissionRate = 10;
    p.playOnAwake = false;
  });
  engine.Run(60);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Emit(4);
  EXPECT_EQ(ps->particleCount(), 4) << "Emit works while stopped";
  ps->Play();
  engine.Run(60);
  EXPECT_EQ(ps->particleCount(), 14);
  ps->Stop();
  engine.Run(60);
  EXPECT_EQ(ps->particleCount(), 14) << "stopping keeps live particles and emits no more";
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  auto setup = [](int seed) {
    return [seed](ParticleSystem& p) {
      p.randomSeed = seed;
      p.emissionRate = 50;
      p.shape = ParticleShape::Sphere;
      p.shapeRadius = 2;
      p.startSpeedMin = 0.5f;
      p.startSpeedMax = 3;
      p.startSizeMin = 0.1f;
      p.startSizeMax = 0.4f;
      p.startLifetimeMin = 0.5f;
      p.startLifetimeMax = 2;
    };
  };
  ParticleSystem* a = Make(setup(42), "a");
  ParticleSystem* b = Make(setup(42), "b");
  ParticleSystem* c = Make(setup(43), "c");
  engine.Run(90);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  ASSERT_GT(a->particleCount(), 0);
  bool differs = false;
  for (size_t i = 0; i < a->particles().size(); ++i) {
    const Particle &pa = a->particles()[i], &pb = b->particles()[i];
    EXPECT_EQ(pa.position, pb.position) << i;
    EXPECT_EQ(pa.velocity, pb.velocity) << i;
    EXPECT_EQ(pa.size, pb.size) << i;
    EXPECT_EQ(pa.lifetime, pb.lifetime) << i;
    if (i < c->particles().size() && !(c->particles()[i].position == pa.position)) differs = true;
  }
  EXPECT_TRUE(differs) << "another seed gives other particles";
}

TEST_F(ParticleSystemTest, SeedZeroDrawsFromTheEnginesSeededRandom) {
  auto run = [this] {
    Random::InitState(9);
    ParticleSystem* ps = Make([](ParticleSystem& p) {
      p.emissionRate = 0;
      p.burstCount = 3;
      p.shape = ParticleShape::Box;
    });
    std::vector<Vector3> out;
    for (const Particle& p : ps->particles()) out.push_back(p.position);
    Object::Destroy(ps->gameObject());
    return out;
  };
  std::vector<Vector3> first = run(), second = run();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first, second);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesTheSimulation) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.emissionRate = 20;
    p.startLifetimeMin = p.startLifetimeMax = 0.5f;
    p.gravity = {0, 1, 0};
  });
  engine.Run(20);
  std::vector<Particle> before = ps->particles();
  Time::set_timeScale(0);
  engine.Run(120);
  ASSERT_EQ(ps->particleCount(), static_cast<int>(before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ps->particles()[i].position, before[i].position);
    EXPECT_EQ(ps->particles()[i].age, before[i].age);
  }
  auto ages = [ps] {
    float sum = 0;
    for (const Particle& p : ps->particles()) sum += p.age;
    return sum;
  };
  float frozen = ages();
  Time::set_timeScale(1);
  engine.Step();
  EXPECT_NEAR(ages(), frozen + static_cast<float>(before.size()) / 60.0f, 1e-3f) << "runs again";
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitterAndWorldOnesStayTable) {
  struct Case {
    ParticleSpace space;
    Vector3 expected;  // world position after the emitter moved from (1, 0, 0) to (6, 0, 0)
  };
  const Case cases[] = {{ParticleSpace::Local, {6, 0, 0}}, {ParticleSpace::World, {1, 0, 0}}};
  for (const Case& c : cases) {
    ParticleSystem* ps = Make([&](ParticleSystem& p) {
      p.simulationSpace = c.space;
      p.emissionRate = 0;
      p.startSpeedMin = p.startSpeedMax = 0;
    });
    ps->transform()->set_position({1, 0, 0});
    ps->Emit(1);
    engine.Run(5);
    ps->transform()->set_position({6, 0, 0});
    engine.Run(5);
    ASSERT_EQ(ps->particleCount(), 1);
    Vector3 w = ps->WorldPosition(ps->particles()[0]);
    EXPECT_NEAR(w.x, c.expected.x, 1e-4f) << static_cast<int>(c.space);
    EXPECT_NEAR(w.y, c.expected.y, 1e-4f) << static_cast<int>(c.space);
    Object::Destroy(ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, BubblesRiseUnderBuoyancyAndChangeSizeAndColourOverLife) {
  ParticleSystem* ps = Make([](ParticleSystem& p) {
    p.emissionRate = 0;
    p.startSpeedMin = p.startSpeedMax = 0;
    p.gravity = {0, 2, 0};
    p.startLifetimeMin = p.startLifetimeMax = 2;
    p.startSizeMin = p.startSizeMax = 0.2f;
    p.sizeOverLifeStart = 1;
    p.sizeOverLifeEnd = 3;
    p.startColor = Color(1, 0, 0, 1);
    p.endColor = Color(0, 0, 1, 0);
  });
  ps->Emit(1);
  engine.Run(60);  // 1 s: half its life, y = g t^2 / 2 = 1 (within a step's error)
  const Particle& p = ps->particles().at(0);
  EXPECT_NEAR(p.position.y, 1.0f, 0.03f);
  EXPECT_NEAR(p.velocity.y, 2.0f, 1e-3f);
  EXPECT_NEAR(ps->SizeOf(p), 0.4f, 1e-3f);
  Color c = ps->ColorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  EXPECT_NEAR(c.b, 0.5f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, ASceneFileSetsTheFields) {
  RegisterParticleSystem();
  SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(R"({"objects": [{"name": "Bubbles", "components": [
      {"type": "ParticleSystem", "emissionRate": 4, "burstCount": 6, "maxParticles": 64, "looping": false,
       "startLifetimeMin": 3, "startLifetimeMax": 4, "gravity": [0, 1.5, 0], "shape": "Box",
       "shapeExtents": [2, 0.5, 1], "simulationSpace": "World", "blend": "Additive", "randomSeed": 5,
       "endColor": [0.5, 0.8, 1, 0]}]}]})",
                            "scenes/Bubbles.scene.json"));
  builder.BuildSome(engine.ActiveScene(), builder.ObjectCount());
  builder.Activate();
  EXPECT_TRUE(builder.Errors().empty());
  ASSERT_EQ(builder.Roots().size(), 1u);
  auto* ps = builder.Roots()[0]->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->maxParticles, 64);
  EXPECT_FALSE(ps->looping);
  EXPECT_EQ(ps->shape, ParticleShape::Box);
  EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
  EXPECT_EQ(ps->blend, ParticleBlend::Additive);
  EXPECT_EQ(ps->gravity, Vector3(0, 1.5f, 0));
  EXPECT_EQ(ps->particleCount(), 6) << "played on awake with its burst";
  EXPECT_EQ(ps->poolCapacity(), 64u);
  for (const Particle& p : ps->particles()) {
    EXPECT_LE(std::abs(p.position.x), 2.0f);
    EXPECT_LE(std::abs(p.position.y), 0.5f);
    EXPECT_GE(p.lifetime, 3.0f);
    EXPECT_LE(p.lifetime, 4.0f);
  }
  ComponentRegistry::Unregister("ParticleSystem");
}

// A damaged or hostile scene file must not make a pool of billions of particles (bad_alloc)
// or a frame that emits and sorts millions: counts and rates are clamped with a warning that
// names the object and the field; values inside the limits are kept as they are.
TEST_F(ParticleSystemTest, HugeCountsAndRatesFromASceneFileAreClampedWithAWarning) {
  RegisterParticleSystem();
  Log::BeginCapture();
  SceneBuilder builder;
  ASSERT_TRUE(builder.Parse(R"({"objects": [
      {"name": "Flood", "components": [{"type": "ParticleSystem", "maxParticles": 2147483647,
       "emissionRate": 1e9, "burstCount": 2147483647, "startLifetimeMin": 100, "startLifetimeMax": 100}]},
      {"name": "Storm", "components": [{"type": "ParticleSystem", "maxParticles": 50000000,
       "emissionRate": 1e9, "startLifetimeMin": 100, "startLifetimeMax": 100}]},
      {"name": "Calm", "components": [{"type": "ParticleSystem", "maxParticles": 2000, "emissionRate": 300,
       "burstCount": 50}]}]})",
                            "scenes/Bombs.scene.json"));
  builder.BuildSome(engine.ActiveScene(), builder.ObjectCount());
  builder.Activate();
  ASSERT_EQ(builder.Roots().size(), 3u);
  auto* flood = builder.Roots()[0]->GetComponent<ParticleSystem>();
  auto* storm = builder.Roots()[1]->GetComponent<ParticleSystem>();
  auto* calm = builder.Roots()[2]->GetComponent<ParticleSystem>();
  ASSERT_TRUE(flood && storm && calm);
  for (ParticleSystem* ps : {flood, storm}) {
    EXPECT_EQ(ps->maxParticles, ParticleSystem::kMaxParticlesLimit);
    EXPECT_EQ(ps->emissionRate, ParticleSystem::kMaxEmissionRate);
    EXPECT_LE(ps->poolCapacity(), static_cast<size_t>(ParticleSystem::kMaxParticlesLimit));
  }
  EXPECT_EQ(flood->burstCount, ParticleSystem::kMaxParticlesLimit);
  EXPECT_EQ(flood->particleCount(), ParticleSystem::kMaxParticlesLimit) << "the burst filled the clamped pool";
  engine.Run(2);
  EXPECT_LE(storm->particleCount(), ParticleSystem::kMaxParticlesLimit);
  EXPECT_GT(storm->particleCount(), 0);
  EXPECT_TRUE(Log::CapturedContains("'Flood'", LogLevel::Warning));
  EXPECT_TRUE(Log::CapturedContains("maxParticles 2147483647", LogLevel::Warning));
  EXPECT_TRUE(Log::CapturedContains("burstCount", LogLevel::Warning));
  EXPECT_TRUE(Log::CapturedContains("'Storm'", LogLevel::Warning));
  EXPECT_TRUE(Log::CapturedContains("emissionRate", LogLevel::Warning));
  EXPECT_EQ(Log::CapturedCount("'Calm'"), 0);
  EXPECT_EQ(Log::CapturedCount("'Flood'"), 3) << "one warning per field, not one per frame";
  EXPECT_EQ(calm->maxParticles, 2000);
  EXPECT_EQ(calm->emissionRate, 300);
  EXPECT_EQ(calm->burstCount, 50);
  Log::EndCapture();
  ComponentRegistry::Unregister("ParticleSystem");
}

// Values set from code after the system woke are held to the same limits, and a rate that
// is not a number emits nothing instead of casting NaN to a count.
TEST_F(ParticleSystemTest, LimitsHoldForValuesSetFromCode) {
  Log::BeginCapture();
  auto* ps = Make([](ParticleSystem& p) { p.emissionRate = 0; });
  ps->maxParticles = 2147483647;
  ps->emissionRate = std::numeric_limits<float>::infinity();
  engine.Run(1);
  EXPECT_EQ(ps->maxParticles, ParticleSystem::kMaxParticlesLimit);
  EXPECT_LE(ps->poolCapacity(), static_cast<size_t>(ParticleSystem::kMaxParticlesLimit));
  EXPECT_EQ(ps->emissionRate, ParticleSystem::kMaxEmissionRate);
  ps->Clear();
  ps->emissionRate = std::numeric_limits<float>::quiet_NaN();
  engine.Run(3);
  EXPECT_EQ(ps->emissionRate, 0.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(Log::CapturedContains("'emitter'", LogLevel::Warning));
  Log::EndCapture();
}

}  // namespace
}  // namespace engine
