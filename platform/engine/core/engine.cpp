// The engine object: construction and teardown, the live engines and the current one, its
// services and systems.
#include "platform/engine/core/engine.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/core/assert.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/transform.h"

namespace engine {
namespace {

// Live engines in creation order. Engines are made and ended on the main thread (tests,
// the program); other threads only read the count through CurrentOrNull.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

uint64_t NextEngineId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

EngineDef DefWithClock(ClockMode mode, double framesPerSecond) {
  EngineDef def = DefaultEngineDef();
  def.clockMode = mode;
  def.framesPerSecond = framesPerSecond;
  return def;
}

}  // namespace

Engine::Engine(ClockMode mode, double framesPerSecond) : Engine(DefWithClock(mode, framesPerSecond)) {}

Engine::Engine(const EngineDef& def) : id_(NextEngineId()), clock_(def.clockMode, def.framesPerSecond) {
  clock_.SetTimeScale(def.timeScale);
  clock_.SetMaximumDeltaTime(def.maximumDeltaTime);
  LiveEngines().push_back(this);
  UpdateOnly();
  Scope scope(*this);
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  persistent_->handle = nextSceneHandle_++;
  activeScene_ = CreateScene("Untitled");
}

Engine::~Engine() {
  {
    // Entered while it tears down, so OnDestroy code that asks for the engine gets this one.
    Scope scope(*this);
    TearDown();
  }
  auto& live = LiveEngines();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  UpdateOnly();
}

void Engine::TearDown() {
  shuttingDown_ = true;
  DestroyAllScenes();
  for (auto& r : routines_)
    if (r->root) r->root.destroy();
  routines_.clear();
  endOfFrameRoutines_.clear();
  // Systems go in reverse order of creation.
  for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) {
    for (auto& s : systems_)
      if (s.get() == *it) {
        s.reset();
        break;
      }
  }
  systemOrder_.clear();
  EndServices();
}

void Engine::NoEngineRunning() {
  const size_t live = LiveEngines().size();
  Log::Error("engine", live == 0 ? std::string("no engine is running")
                                 : std::to_string(live) + " engines are alive and none runs on this thread: enter one with Engine::Scope");
  std::abort();
}

void Engine::UpdateOnly() {
  const auto& live = LiveEngines();
  only_.store(live.size() == 1 ? live.front() : nullptr, std::memory_order_release);
}

uint32_t Engine::NextSystemSlot() {
  static uint32_t next = 0;
  return next++;
}

size_t Engine::LiveCount() { return LiveEngines().size(); }

Engine* Engine::FindLive(uint64_t id) {
  for (Engine* e : LiveEngines())
    if (e->id_ == id) return e;
  return nullptr;
}

Engine::Scope::Scope(Engine& engine) : previous_(entered_) { entered_ = &engine; }
Engine::Scope::~Scope() { entered_ = previous_; }

size_t detail::NextServiceSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Engine::PutService(size_t slot, std::unique_ptr<EngineService> service) {
  if (services_.size() <= slot) services_.resize(slot + 1);
  VEYRA_ASSERT(!services_[slot], "an engine makes each service once");
  services_[slot] = std::move(service);
  serviceOrder_.push_back(slot);
}

void Engine::EndServices() {
  // A service's destructor may reach another service: each ends while the rest still stand.
  while (!serviceOrder_.empty()) {
    size_t slot = serviceOrder_.back();
    serviceOrder_.pop_back();
    std::unique_ptr<EngineService> ending = std::move(services_[slot]);
    ending.reset();
  }
  services_.clear();
}

void Engine::AddSystem(uint32_t slot, std::unique_ptr<EngineSystem> system) {
  EngineSystem* raw = system.get();
  if (slot >= systems_.size()) systems_.resize(slot + 1);
  if (EngineSystem* old = systems_[slot].get())
    systemOrder_.erase(std::remove(systemOrder_.begin(), systemOrder_.end(), old), systemOrder_.end());
  systems_[slot] = std::move(system);
  systemOrder_.push_back(raw);
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

}  // namespace engine
