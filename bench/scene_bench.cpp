// Scene load and unload at 10,000 and 100,000 objects: the cost per object should stay the
// same as the scene grows. A load is what SceneManager does for a scene file already read:
// parse, build every object, activate (Awake, OnEnable); an unload destroys them all.
// Objects: each has an id, a position, a tag and a small behaviour with two fields.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/scene_builder.h"

using namespace engine;

namespace {

class Drifter final : public Behaviour {
 public:
  ENGINE_COMPONENT(Drifter)
  float speed = 0;
  int lane = 0;
  void VisitFields(FieldVisitor& v) override {
    v.Field("speed", speed);
    v.Field("lane", lane);
  }
  void Update() override { transform()->Translate({0, 0, speed * Time::deltaTime()}); }
};

// Every fourth object belongs under the object before it: nested in its "children", or
// (byReference) a root entry of its own naming its parent by id, which the builder moves.
std::string SceneText(int objects, bool byReference) {
  std::string text = R"({"name": "Bench", "objects": [)";
  std::string children;
  auto close = [&] {
    if (!children.empty()) text += R"(, "children": [)" + children + "]";
    children.clear();
    text += "}";
  };
  for (int i = 0; i < objects; ++i) {
    const bool child = i % 4 == 3;
    std::string entry = R"({"id": "o)" + std::to_string(i) + R"(", "name": "o)" + std::to_string(i) +
                        R"(", "tag": "Untagged", "position": [)" + std::to_string(i % 100) + ", 0, " +
                        std::to_string(i / 100) + R"(], "components": [{"type": "BenchDrifter", "speed": 0.5, "lane": )" +
                        std::to_string(i % 3) + "}]";
    if (child && !byReference) {
      children += (children.empty() ? "" : ", ") + entry + "}";
      continue;
    }
    if (child) entry += R"(, "parent": "#o)" + std::to_string(i - 1) + "\"";
    if (i > 0) {
      close();
      text += ", ";
    }
    text += entry;
  }
  close();
  text += "]}";
  return text;
}

struct Loaded {
  Scene* scene = nullptr;
  size_t roots = 0;
};

Loaded Load(Engine& engine, const std::string& text) {
  SceneBuilder builder;
  Loaded out;
  if (!builder.Parse(text, "bench.scene.json")) return out;
  out.scene = engine.CreateScene(builder.Name());
  builder.BuildSome(out.scene, builder.ObjectCount());
  builder.Activate();
  out.roots = out.scene->rootCount();
  return out;
}

void Register() { ComponentRegistry::Register<Drifter>("BenchDrifter"); }

// Arguments: object count, and 1 when children name their parent instead of nesting.
void BM_SceneLoad(benchmark::State& state) {
  Register();
  const int objects = static_cast<int>(state.range(0));
  const std::string text = SceneText(objects, state.range(1) != 0);
  Engine engine(ClockMode::Simulated, 60);
  for (auto _ : state) {
    Loaded loaded = Load(engine, text);
    state.PauseTiming();
    if (!loaded.scene || loaded.roots != static_cast<size_t>(objects - objects / 4)) {
      state.SkipWithError("the scene did not load whole");
      break;
    }
    engine.UnloadScene(loaded.scene);
    state.ResumeTiming();
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_SceneLoad)
    ->Name("scene_load")
    ->ArgNames({"objects", "byReference"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SceneUnload(benchmark::State& state) {
  Register();
  const int objects = static_cast<int>(state.range(0));
  const std::string text = SceneText(objects, false);
  Engine engine(ClockMode::Simulated, 60);
  for (auto _ : state) {
    state.PauseTiming();
    Loaded loaded = Load(engine, text);
    engine.Step();  // one frame: every Start has run, as in a scene that was played
    if (!loaded.scene || loaded.roots != static_cast<size_t>(objects - objects / 4)) {
      state.SkipWithError("the scene did not load whole");
      break;
    }
    state.ResumeTiming();
    engine.UnloadScene(loaded.scene);
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_SceneUnload)->Name("scene_unload")->ArgName("objects")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
