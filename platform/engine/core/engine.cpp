#include "platform/engine/core/engine.h"

#include <algorithm>
#include <atomic>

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

// The only live engine, or null when there are none or several: kept apart because game
// code asks for the current engine many times a frame.
std::atomic<Engine*> g_only{nullptr};

void UpdateOnly() {
  const auto& live = LiveEngines();
  g_only.store(live.size() == 1 ? live.front() : nullptr, std::memory_order_release);
}

uint64_t NextEngineId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// The engine whose frame or Scope runs on this thread.
thread_local Engine* t_entered = nullptr;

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
    for (auto s = systems_.begin(); s != systems_.end(); ++s)
      if (s->second.get() == *it) {
        systems_.erase(s);
        break;
      }
  }
  systemOrder_.clear();
  EndServices();
}

Engine& Engine::Current() {
  Engine* e = CurrentOrNull();
  if (!e) {
    size_t live = LiveEngines().size();
    Log::Error("engine", live == 0 ? std::string("no engine is running")
                                   : std::to_string(live) +
                                         " engines are alive and none runs on this thread: enter one with Engine::Scope");
    std::abort();
  }
  return *e;
}

Engine* Engine::CurrentOrNull() {
  if (t_entered) return t_entered;
  return g_only.load(std::memory_order_acquire);
}

size_t Engine::LiveCount() { return LiveEngines().size(); }

Engine* Engine::FindLive(uint64_t id) {
  for (Engine* e : LiveEngines())
    if (e->id_ == id) return e;
  return nullptr;
}

Engine::Scope::Scope(Engine& engine) : previous_(t_entered) { t_entered = &engine; }
Engine::Scope::~Scope() { t_entered = previous_; }

size_t detail::NextServiceSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Engine::PutService(size_t slot, std::unique_ptr<EngineService> service) {
  if (services_.size() <= slot) services_.resize(slot + 1);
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

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
  EngineSystem* raw = system.get();
  auto old = systems_.find(type);
  if (old != systems_.end()) {
    systemOrder_.erase(std::remove(systemOrder_.begin(), systemOrder_.end(), old->second.get()), systemOrder_.end());
    systems_.erase(old);
  }
  systems_.emplace(type, std::move(system));
  systemOrder_.push_back(raw);
  std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

// ---------------------------------------------------------------- frame

void Engine::Step() {
  Scope scope(*this);
  clock_.BeginFrame();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnFrameBegin();
  RunStarts();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnPhysics();

  RunFramePass(frameLists_[0].items, [](Component* c) { c->Update(); });
  RunInvokes();
  ResumeRoutines();
  RunFramePass(frameLists_[1].items, [](Component* c) { c->LateUpdate(); });
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnRender();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnGUIBegin();
  RunFramePass(frameLists_[2].items, [](Component* c) { c->OnGUI(); });
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnGUIEnd();
  ResumeEndOfFrameRoutines();
  for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnFrameEnd();
  ProcessDestroys();
  // Work queued by this work (a scene that loads another at once) waits for the next frame.
  std::vector<std::function<void()>> work;
  work.swap(endOfFrame_);
  for (auto& w : work) w();
  CompactFrameLists();
}

template <class Call>
void Engine::RunFramePass(const std::vector<Component*>& list, Call call) {
  // Components activated during the pass wait for the next frame; the list may grow meanwhile.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->started_ && !c->destroyRequested_) call(c);
  }
}

void Engine::Run(int64_t frames) {
  Scope scope(*this);
  for (int64_t i = 0; i < frames && !quitRequested_; ++i) Step();
}

bool Engine::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
  Scope scope(*this);
  for (int64_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    if (quitRequested_) return false;
    Step();
  }
  return done();
}

void Engine::RunFor(double seconds) {
  Scope scope(*this);
  double end = clock_.RealtimeSinceStartup() + seconds - 1e-9;
  while (clock_.RealtimeSinceStartup() < end && !quitRequested_) Step();
}

void Engine::RunStarts() {
  // Components made during a Start get theirs in the same pass.
  for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
    std::vector<QueuedComponent> batch;
    batch.swap(pendingStart_);
    for (const QueuedComponent& q : batch) {
      if (!StillExists(q)) continue;  // destroyed meanwhile
      Component* c = q.component;
      c->startQueued_ = false;
      if (c->started_ || c->destroyRequested_ || !c->enabledCalled_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

// ---------------------------------------------------------------- lifecycle

void Engine::OnComponentAttached(Component* c) { objects_.Adopt(c); }

void Engine::ActivateComponent(Component* c) {
  if (deferDepth_ > 0) {
    deferred_.push_back({c, c->GetInstanceID()});
    return;
  }
  if (c->destroyRequested_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (c->destroyRequested_ || !c->gameObject_->activeInHierarchy()) return;
  }
  if (!c->IsEnabledFlag() || c->enabledCalled_) return;
  c->enabledCalled_ = true;
  AddToFrameLists(c);
  c->OnEnable();
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    pendingStart_.push_back({c, c->GetInstanceID()});
  }
}

void Engine::DeactivateComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  RemoveFromFrameLists(c);
  c->OnDisable();
}

bool Engine::StillExists(const QueuedComponent& q) const {
  return objects_.Find(q.id) == static_cast<const Object*>(q.component);
}

void Engine::BeginDeferredActivation() { ++deferDepth_; }

void Engine::EndDeferredActivation() {
  if (deferDepth_ == 0) return;
  if (--deferDepth_ > 0) return;
  std::vector<QueuedComponent> batch;
  batch.swap(deferred_);
  // Awake for everything first would differ from per-object order; objects are activated
  // in creation order, each object's components in order.
  for (const QueuedComponent& q : batch) {
    if (!StillExists(q)) continue;  // destroyed meanwhile
    ActivateComponent(q.component);
  }
}

void Engine::OnComponentDestroyed(Component* c) {
  RemoveFromFrameLists(c);
  // Its entries waiting for Start or activation stay: StillExists skips them.
  for (EngineSystem* s : systemOrder_) s->OnComponentDestroyed(c);
}

void Engine::AddToFrameLists(Component* c) {
  bool added = false;
  for (int k = 0; k < 3; ++k) {
    if (!(c->frameCalls_ & (1u << k)) || c->frameSlots_[k] >= 0) continue;
    c->frameSlots_[k] = static_cast<int32_t>(frameLists_[k].items.size());
    frameLists_[k].items.push_back(c);
    added = true;
  }
  if (added) ++frameCallComponents_;
}

void Engine::RemoveFromFrameLists(Component* c) {
  bool removed = false;
  for (int k = 0; k < 3; ++k) {
    if (c->frameSlots_[k] < 0) continue;
    frameLists_[k].items[static_cast<size_t>(c->frameSlots_[k])] = nullptr;
    c->frameSlots_[k] = -1;
    ++frameLists_[k].holes;
    removed = true;
  }
  if (removed) --frameCallComponents_;
}

void Engine::CompactFrameLists() {
  for (int k = 0; k < 3; ++k) {
    FrameList& list = frameLists_[k];
    if (list.holes == 0 || list.holes * 4 < list.items.size()) continue;
    size_t w = 0;
    for (size_t r = 0; r < list.items.size(); ++r) {
      Component* c = list.items[r];
      if (!c) continue;
      list.items[w] = c;
      c->frameSlots_[k] = static_cast<int32_t>(w);
      ++w;
    }
    list.items.resize(w);
    list.holes = 0;
  }
}

// ---------------------------------------------------------------- destruction

void Engine::ScheduleDestroy(Object* object, double delaySeconds) {
  if (!object || object->destroyRequested_) return;
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Error("engine", "cannot destroy the Transform of '" + t->name() + "'; destroy the object instead");
    return;
  }
  if (delaySeconds <= 0) {
    // Marked now (with everything below it) so queries and updates skip it; removed at
    // the end of the frame, never in the middle of an update.
    MarkDestroyRequested(object);
    destroys_.push_back({object->GetInstanceID(), object, 0});
  } else {
    destroys_.push_back({object->GetInstanceID(), object, clock_.Time() + delaySeconds});
  }
}

void Engine::MarkDestroyRequested(Object* object) {
  object->destroyRequested_ = true;
  auto* go = dynamic_cast<GameObject*>(object);
  if (!go) return;
  for (auto& c : go->components_) c->destroyRequested_ = true;
  for (auto& child : go->children_) MarkDestroyRequested(child.get());
}

void Engine::ProcessDestroys() {
  if (destroys_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (const auto& d : destroys_) {
    if (d.due <= clock_.Time())
      due.push_back(d);
    else
      later.push_back(d);
  }
  destroys_.swap(later);
  for (const auto& d : due) {
    if (objects_.Find(d.id) != d.object) continue;  // already gone with its parent
    d.object->destroyRequested_ = false;                         // DestroyNow sets it again
    DestroyNow(d.object);
  }
}

void Engine::DestroyObjectTree(GameObject* go) {
  go->destroyRequested_ = true;
  for (size_t i = 0; i < go->children_.size(); ++i) DestroyObjectTree(go->children_[i].get());
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    // Whenever OnEnable ran without its OnDisable: an object deactivated after its Destroy
    // was asked for skips its marked components, so this is where they get it.
    DeactivateComponent(c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      b->StopAllCoroutines();
      CancelInvokes(b, nullptr);
    }
    c->destroyRequested_ = true;
    if (c->awoken_) c->OnDestroy();
    OnComponentDestroyed(c);
  }
  go->activeInHierarchy_ = false;
}

void Engine::DestroyNow(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroyRequested_ && !shuttingDown_) {
      // Marked by Destroy this frame and now destroyed at once: fine, carry on.
    }
    DestroyObjectTree(go);
    std::unique_ptr<GameObject> owned;
    // From the back: teardown destroys the last child first, so the search is one step.
    auto take = [go](std::vector<std::unique_ptr<GameObject>>& list) {
      for (size_t i = list.size(); i-- > 0;)
        if (list[i].get() == go) {
          auto o = std::move(list[i]);
          list.erase(list.begin() + static_cast<long>(i));
          return o;
        }
      return std::unique_ptr<GameObject>();
    };
    owned = go->parent_ ? take(go->parent_->children_) : (go->scene_ ? go->scene_->TakeRoot(go) : nullptr);
    return;  // `owned` frees the tree here
  }
  auto* c = dynamic_cast<Component*>(object);
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("engine", "cannot destroy a Transform");
    return;
  }
  GameObject* go = c->gameObject_;
  DeactivateComponent(c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    b->StopAllCoroutines();
    CancelInvokes(b, nullptr);
  }
  c->destroyRequested_ = true;
  if (c->awoken_) c->OnDestroy();
  OnComponentDestroyed(c);
  if (go) {
    auto& list = go->components_;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == c) {
        auto owned = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
        break;
      }
  }
}

// ---------------------------------------------------------------- scenes

Scene* Engine::CreateScene(const std::string& name) {
  auto s = std::make_unique<Scene>(name);
  s->handle = nextSceneHandle_++;
  Scene* raw = s.get();
  scenes_.push_back(std::move(s));
  return raw;
}

void Engine::SetActiveScene(Scene* scene) {
  if (scene) activeScene_ = scene;
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

void Engine::UnloadScene(Scene* scene) {
  if (!scene || scene == persistent_.get()) return;
  scene->isLoaded = false;
  while (GameObject* last = scene->LastRoot()) DestroyNow(last);
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].get() == scene) {
      auto owned = std::move(scenes_[i]);
      scenes_.erase(scenes_.begin() + static_cast<long>(i));
      break;
    }
  if (activeScene_ == scene) activeScene_ = scenes_.empty() ? CreateScene("Untitled") : scenes_.front().get();
}

void Engine::DestroyAllScenes() {
  while (!scenes_.empty()) {
    Scene* s = scenes_.back().get();
    s->isLoaded = false;
    while (GameObject* last = s->LastRoot()) DestroyNow(last);
    scenes_.pop_back();
  }
  activeScene_ = nullptr;
  while (GameObject* last = persistent_->LastRoot()) DestroyNow(last);
}

void Engine::MoveGameObjectToScene(GameObject* object, Scene* scene) {
  if (!object || !scene || object->scene_ == scene) return;
  if (object->parent_) {
    Log::Error("engine", "only root objects can move to another scene ('" + object->name + "' has a parent)");
    return;
  }
  if (auto owned = object->scene_->TakeRoot(object)) scene->AddRoot(std::move(owned));
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = scene;
    for (auto& c : g->children_) stack.push_back(c.get());
  }
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root != object) Log::Warning("engine", "DontDestroyOnLoad only works for root objects; keeping root '" + root->name + "'");
  MoveGameObjectToScene(root, persistent_.get());
}

void Engine::ForEachObject(const std::function<void(GameObject*)>& fn) const {
  std::vector<GameObject*> stack;
  auto walk = [&](const Scene* s) {
    for (size_t i = s->roots_.size(); i-- > 0;)
      if (s->roots_[i]) stack.push_back(s->roots_[i].get());
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      fn(g);
      for (size_t i = g->children_.size(); i-- > 0;) stack.push_back(g->children_[i].get());
    }
  };
  for (const auto& s : scenes_) walk(s.get());
  walk(persistent_.get());
}

void Engine::AtEndOfFrame(std::function<void()> work) { endOfFrame_.push_back(std::move(work)); }

// ---------------------------------------------------------------- application

void Engine::NotifyActiveComponents(const std::function<void(Component*)>& call) {
  ForEachObject([&call](GameObject* g) {
    if (!g->activeInHierarchy()) return;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->enabledCalled_) call(c);
    }
  });
}

void Engine::SetApplicationPaused(bool paused) {
  paused_ = paused;
  NotifyActiveComponents([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
  focused_ = focused;
  NotifyActiveComponents([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::Quit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

// ---------------------------------------------------------------- routines

// Inline: the resume pass calls it for every routine every frame.
inline void Engine::ResumeRecord(RoutineRecord* r) {
  r->ranFrame = clock_.FrameCount();  // every wait begins while its routine runs
  r->running = true;
  r->leaf.resume();
  r->running = false;
  if (r->dead) {
    deadRoutines_ = true;
    r->status->running = false;
    r->Detach();
    if (r->root) {
      r->root.destroy();
      r->root = r->leaf = nullptr;
    }
  }
}

RoutineHandle Engine::StartRoutine(Behaviour* owner, const std::string& name, Routine routine) {
  if (!routine.Valid()) return {};
  auto rec = std::make_unique<RoutineRecord>();
  RoutineRecord* r = rec.get();
  r->owner = owner;
  r->root = r->leaf = routine.Release();
  r->status = std::make_shared<RoutineStatus>();
  r->status->id = nextRoutineId_++;
  r->status->name = name;
  r->root.promise().record = r;
  owner->routines_.push_back(r);
  routines_.push_back(std::move(rec));
  RoutineHandle handle(r->status);
  ResumeRecord(r);  // runs to its first wait
  return handle;
}

void Engine::StopRoutine(RoutineRecord* r) {
  if (!r || r->dead) return;
  r->dead = true;
  deadRoutines_ = true;
  r->status->running = false;
  r->Detach();
  if (!r->running && r->root) {
    r->root.destroy();
    r->root = r->leaf = nullptr;
  }
}

void Engine::ResumeRoutines() {
  const int64_t frame = clock_.FrameCount();
  const double gameTime = clock_.Time();
  const double realTime = clock_.RealtimeSinceStartup();
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineRecord* r = routines_[i].get();
    if (r->dead) {
      deadRoutines_ = true;
      continue;
    }
    if (r->ranFrame >= frame) continue;  // began waiting this frame
    Routine::promise_type& p = r->leaf.promise();
    bool ready = false;
    switch (p.wait) {
      case RoutineWait::NextFrame: ready = true; break;
      case RoutineWait::GameTime: ready = gameTime >= p.waitUntil - 1e-9; break;
      case RoutineWait::RealTime: ready = realTime >= p.waitUntil - 1e-9; break;
      case RoutineWait::Until:
        ready = !p.predicate || p.predicate();
        if (ready) p.predicate = nullptr;
        break;
      case RoutineWait::Other:
        ready = !p.other || !p.other->running;
        if (ready) p.other.reset();
        break;
      default: break;  // end-of-frame waits have their own pass
    }
    if (!ready || r->dead) continue;
    p.wait = RoutineWait::None;
    ResumeRecord(r);
  }
}

void Engine::ResumeEndOfFrameRoutines() {
  // Only the routines that wait for it, in the order they were started. Routines that wait
  // again during this pass wait for the next frame's end.
  std::vector<RoutineRecord*> batch;
  batch.swap(endOfFrameRoutines_);
  std::sort(batch.begin(), batch.end(),
            [](const RoutineRecord* a, const RoutineRecord* b) { return a->status->id < b->status->id; });
  for (RoutineRecord* r : batch) {
    if (r->dead || r->leaf.promise().wait != RoutineWait::EndOfFrame) continue;
    r->leaf.promise().wait = RoutineWait::None;
    ResumeRecord(r);
  }
  RemoveDeadRoutines();
}

void Engine::RemoveDeadRoutines() {
  if (!deadRoutines_) return;
  deadRoutines_ = false;
  auto gone = [](const RoutineRecord* r) { return r->dead && !r->running; };
  endOfFrameRoutines_.erase(std::remove_if(endOfFrameRoutines_.begin(), endOfFrameRoutines_.end(), gone),
                            endOfFrameRoutines_.end());
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [&gone](const std::unique_ptr<RoutineRecord>& r) { return gone(r.get()); }),
                  routines_.end());
  for (const auto& r : routines_)
    if (r->dead) deadRoutines_ = true;  // still on the stack: next time
}

size_t Engine::RunningRoutineCount() const {
  size_t n = 0;
  for (const auto& r : routines_)
    if (!r->dead) ++n;
  return n;
}

// ---------------------------------------------------------------- timed calls

void Engine::AddInvoke(Behaviour* owner, const std::string& method, double delay, double repeat) {
  invokes_.push_back({owner, method, clock_.Time() + std::max(0.0, delay), repeat, false});
}

void Engine::CancelInvokes(Behaviour* owner, const std::string* method) {
  for (auto& inv : invokes_)
    if (inv.owner == owner && (!method || inv.method == *method)) inv.cancelled = true;
}

bool Engine::HasInvoke(const Behaviour* owner, const std::string* method) const {
  for (const auto& inv : invokes_)
    if (!inv.cancelled && inv.owner == owner && (!method || inv.method == *method)) return true;
  return false;
}

void Engine::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = clock_.Time();
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || invokes_[i].due > now + 1e-9) continue;
    Behaviour* owner = invokes_[i].owner;
    std::string method = invokes_[i].method;
    if (invokes_[i].repeat > 0)
      invokes_[i].due += invokes_[i].repeat;
    else
      invokes_[i].cancelled = true;
    const MessageTable::Handler* h = owner->Messages().Find(method);
    if (!h) {
      Log::Error("engine", "Trying to Invoke method: " + std::string(owner->TypeName()) + "." + method + " couldn't be called.");
      invokes_[i].cancelled = true;
      continue;
    }
    (*h)(*owner, MessageArg{});
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                 invokes_.end());
}

// ---------------------------------------------------------------- Time

float Time::deltaTime() { return static_cast<float>(Engine::Current().clock().DeltaTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Current().clock().UnscaledDeltaTime()); }
float Time::time() { return static_cast<float>(Engine::Current().clock().Time()); }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().clock().UnscaledTime()); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().clock().RealtimeSinceStartup()); }
int64_t Time::frameCount() { return Engine::Current().clock().FrameCount(); }
float Time::timeScale() { return static_cast<float>(Engine::Current().clock().TimeScale()); }
void Time::set_timeScale(float scale) { Engine::Current().clock().SetTimeScale(scale); }

}  // namespace engine
