// Engine: owns the clock, the loaded scenes, the systems (input, physics, audio, rendering,
// network), the services holding per-run state (see Service) and the frame loop. Several
// engines may live in one process (tests run two games side by side): the static facades
// (Time, Input, PlayerPrefs, SceneManager, ...) read the engine whose frame is running on
// this thread; objects reach their own engine through their game object.
//
// One frame, in order: clock step; systems' OnFrameBegin (input, network); Start of new
// components; systems' OnPhysics (trigger contacts); Update; timed calls and routines
// (next-frame, game-time, real-time, wait-until); LateUpdate; systems' OnRender; OnGUI;
// end-of-frame routines; systems' OnFrameEnd; deferred destruction; end-of-frame work
// (pending scene loads).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine_def.h"
#include "platform/engine/core/object_registry.h"
#include "platform/engine/core/routine.h"

namespace engine {

class Behaviour;
class Component;
class Object;
class GameObject;
class Scene;

/// Per-run state owned by an engine (a framework's or a game's singletons, caches, settings):
/// made on first use by Engine::Service<T>(), ended with the engine after its scenes and
/// systems, in reverse order of creation.
class EngineService {
 public:
  virtual ~EngineService() = default;
};

namespace detail {
/// A small number per service type, given once per process on first use: services are
/// found by index, never through a hash map.
size_t NextServiceSlot();
template <class T>
size_t ServiceSlot() {
  static const size_t slot = NextServiceSlot();
  return slot;
}
}  // namespace detail

/// A part of the engine that takes part in the frame (input, physics, audio, renderer, network).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Lower runs earlier within a phase (usually 0).
  [[nodiscard]] virtual int Order() const { return 0; }
  virtual void OnFrameBegin() {}
  virtual void OnPhysics() {}
  virtual void OnRender() {}
  virtual void OnGUIBegin() {}
  virtual void OnGUIEnd() {}
  virtual void OnFrameEnd() {}
  /// A component is going away: drop every pointer to it.
  virtual void OnComponentDestroyed(Component* /*component*/) {}
};

class Engine {
 public:
  /// An engine set up from `def` (see DefaultEngineDef).
  explicit Engine(const EngineDef& def);
  /// As Engine(def) with the clock mode and frame rate given and the rest as usual.
  explicit Engine(ClockMode mode = ClockMode::Simulated, double framesPerSecond = 60.0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine the static facades read: the one whose frame (or Scope) is running on this
  /// thread; outside any, the only live engine. With several alive and none entered, this
  /// is a programming error: Current() stops the program saying so, CurrentOrNull() is null.
  [[nodiscard]] static Engine& Current();
  [[nodiscard]] static Engine* CurrentOrNull();
  /// How many engines are alive in the process.
  [[nodiscard]] static size_t LiveCount();
  /// This engine's number, unique in the process (never reused, never 0): what outlives an
  /// engine keeps it instead of a pointer and asks FindLive before reaching the engine.
  [[nodiscard]] uint64_t Id() const { return id_; }
  /// The live engine with that number, or null once it has ended.
  [[nodiscard]] static Engine* FindLive(uint64_t id);

  /// Makes `engine` current on this thread until the scope ends (then the previous one is
  /// again). Step, Run and teardown enter their engine themselves; code that builds scenes
  /// or calls facades between frames while several engines live enters one with this.
  class Scope {
   public:
    explicit Scope(Engine& engine);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* previous_;
  };

  /// This engine's service of type T, made on first use. The reference stays valid for the
  /// engine's life.
  template <class T>
  T& Service() {
    static_assert(std::is_base_of_v<EngineService, T>, "a service derives from EngineService");
    const size_t slot = detail::ServiceSlot<T>();
    if (slot < services_.size() && services_[slot]) return static_cast<T&>(*services_[slot]);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    PutService(slot, std::move(owned));
    return ref;
  }
  /// The service of type T if it was made, else null.
  template <class T>
  [[nodiscard]] T* FindService() const {
    const size_t slot = detail::ServiceSlot<T>();
    return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
  }

  [[nodiscard]] Clock& clock() { return clock_; }
  [[nodiscard]] const Clock& clock() const { return clock_; }
  /// This engine's live objects by instance id (FindByInstanceID and WeakRef read it).
  [[nodiscard]] ObjectRegistry& Objects() { return objects_; }
  [[nodiscard]] const ObjectRegistry& Objects() const { return objects_; }

  /// Runs one frame.
  void Step();
  /// Runs `frames` frames (or until Quit).
  void Run(int64_t frames);
  /// Runs frames until `done` is true or `maxFrames` ran; true when `done` became true.
  bool RunUntil(const std::function<bool()>& done, int64_t maxFrames);
  /// Runs frames for `seconds` of clock time.
  void RunFor(double seconds);

  /// The system of type T, created on first use.
  template <class T>
  T& System() {
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  /// The system of type T, or null if none was made.
  template <class T>
  [[nodiscard]] T* FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  /// Installs a system (a backend may install a subclass under a base type).
  template <class T>
  T& InstallSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    AddSystem(std::type_index(typeid(T)), std::move(system));
    return ref;
  }

  // Scenes.
  /// A new, empty, loaded scene (not active unless SetActiveScene).
  Scene* CreateScene(const std::string& name);
  [[nodiscard]] Scene* ActiveScene() const { return activeScene_; }
  void SetActiveScene(Scene* scene);
  /// The scene of objects that survive scene loads.
  [[nodiscard]] Scene* PersistentScene() const { return persistent_.get(); }
  /// Loaded scenes, in load order (not the persistent one).
  [[nodiscard]] std::vector<Scene*> LoadedScenes() const;
  /// Destroys a scene and its objects now (OnDisable, OnDestroy).
  void UnloadScene(Scene* scene);
  /// Moves a root object (with its children) to the persistent scene.
  void DontDestroyOnLoad(GameObject* object);
  void MoveGameObjectToScene(GameObject* object, Scene* scene);
  /// Calls `fn` for every object of every loaded scene and the persistent one, depth first.
  void ForEachObject(const std::function<void(GameObject*)>& fn) const;

  /// Work to run after this frame's deferred destruction (scene loads use it).
  void AtEndOfFrame(std::function<void()> work);
  /// While deferred, new components wait for EndDeferredActivation before Awake/OnEnable
  /// (a scene being built is activated as a whole).
  void BeginDeferredActivation();
  void EndDeferredActivation();
  [[nodiscard]] bool ActivationDeferred() const { return deferDepth_ > 0; }

  // Application.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  [[nodiscard]] bool ApplicationPaused() const { return paused_; }
  [[nodiscard]] bool ApplicationFocused() const { return focused_; }
  /// Asks the program to end after this frame.
  void Quit(int exitCode = 0);
  [[nodiscard]] bool QuitRequested() const { return quitRequested_; }
  [[nodiscard]] int ExitCode() const { return exitCode_; }

  // Statistics.
  /// Active components that get at least one frame callback (Update, LateUpdate or OnGUI).
  [[nodiscard]] size_t LiveComponentCount() const { return frameCallComponents_; }
  [[nodiscard]] size_t RunningRoutineCount() const;

  // Used by objects and components (not game code).
  void OnComponentAttached(Component* c);
  void OnComponentDestroyed(Component* c);
  void ActivateComponent(Component* c);    // Awake (once), OnEnable, queue Start
  void DeactivateComponent(Component* c);  // OnDisable, end routines
  void ScheduleDestroy(Object* object, double delaySeconds);
  void DestroyNow(Object* object);
  RoutineHandle StartRoutine(Behaviour* owner, const std::string& name, Routine routine);
  void StopRoutine(RoutineRecord* record);
  /// A routine began waiting for the end of this frame.
  void QueueEndOfFrameRoutine(RoutineRecord* record) { endOfFrameRoutines_.push_back(record); }
  void AddInvoke(Behaviour* owner, const std::string& method, double delay, double repeat);
  void CancelInvokes(Behaviour* owner, const std::string* method);
  [[nodiscard]] bool HasInvoke(const Behaviour* owner, const std::string* method) const;

 private:
  void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
  void PutService(size_t slot, std::unique_ptr<EngineService> service);
  void EndServices();
  void RunStarts();
  void ResumeRoutines();
  void ResumeEndOfFrameRoutines();
  void RemoveDeadRoutines();
  void ResumeRecord(RoutineRecord* r);
  void RunInvokes();
  void ProcessDestroys();
  void NotifyActiveComponents(const std::function<void(Component*)>& call);
  void MarkDestroyRequested(Object* object);
  void DestroyObjectTree(GameObject* go);
  template <class Call>
  static void RunFramePass(const std::vector<Component*>& list, Call call);
  void AddToFrameLists(Component* c);
  void RemoveFromFrameLists(Component* c);
  void CompactFrameLists();
  void DestroyAllScenes();
  void TearDown();

  const uint64_t id_;
  // Declared first so it goes last: objects leave it as the scenes are torn down.
  ObjectRegistry objects_;
  // By slot (null: not made), and the order they were made in (ended in reverse).
  std::vector<std::unique_ptr<EngineService>> services_;
  std::vector<size_t> serviceOrder_;
  Clock clock_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> systemOrder_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* activeScene_ = nullptr;
  int nextSceneHandle_ = 1;

  // Active components that get a frame callback, one list per callback (Update, LateUpdate,
  // OnGUI) in activation order; null = removed, closed up at the end of a frame.
  struct FrameList {
    std::vector<Component*> items;
    size_t holes = 0;
  };
  FrameList frameLists_[3];
  size_t frameCallComponents_ = 0;
  // Components waiting for Start or for deferred activation, with their ids: one destroyed
  // meanwhile is told apart by the id (its memory may already hold another object).
  struct QueuedComponent {
    Component* component;
    int64_t id;
  };
  [[nodiscard]] bool StillExists(const QueuedComponent& q) const;
  std::vector<QueuedComponent> pendingStart_;
  std::vector<QueuedComponent> deferred_;
  int deferDepth_ = 0;

  std::vector<std::unique_ptr<RoutineRecord>> routines_;
  std::vector<RoutineRecord*> endOfFrameRoutines_;  // waiting for this frame's end
  bool deadRoutines_ = false;                       // some record in routines_ has ended
  uint64_t nextRoutineId_ = 1;

  struct InvokeEntry {
    Behaviour* owner;
    std::string method;
    double due;
    double repeat;  // <= 0: once
    bool cancelled;
  };
  std::vector<InvokeEntry> invokes_;

  struct PendingDestroy {
    int64_t id;
    Object* object;
    double due;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<std::function<void()>> endOfFrame_;

  bool paused_ = false, focused_ = true;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  bool shuttingDown_ = false;
};

/// Static view of the current engine's clock, as game code reads it.
struct Time {
  [[nodiscard]] static float deltaTime();
  [[nodiscard]] static float unscaledDeltaTime();
  [[nodiscard]] static float time();
  [[nodiscard]] static float unscaledTime();
  [[nodiscard]] static float realtimeSinceStartup();
  [[nodiscard]] static int64_t frameCount();
  [[nodiscard]] static float timeScale();
  static void set_timeScale(float scale);
};

}  // namespace engine
