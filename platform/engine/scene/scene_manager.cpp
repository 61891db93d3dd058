#include "platform/engine/scene/scene_manager.h"

#include <deque>
#include <optional>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_builder.h"

namespace engine {
namespace {

constexpr const char* TAG = "scene";
constexpr float PARSED_PROGRESS = 0.1f;
// Building fills the range from 0.1 to 0.9. A load waiting for permission to activate stays at
// 0.9, and Complete alone sets 1.0.
constexpr float BUILT_PROGRESS = 0.9f;

const char* ModeName(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "single" : "additive"; }

struct SceneTarget {
  // Empty for a scene found by asset path; the name then comes from the parsed file.
  std::string name;
  std::string path;
  int buildIndex = -1;
};

// The scene manager's state lives in each engine, so tests with their own engine start clean.
class SceneSystem final : public EngineSystem {
 public:
  struct AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    SceneTarget target;
    LoadSceneMode mode;
    SceneBuilder builder;
    Scene* scene = nullptr;
    // Ready waits for allowSceneActivation. Activating means the activation is already queued, so
    // later frames don't queue it twice.
    enum class Stage { Read, Build, Ready, Activating } stage = Stage::Read;
  };

  BuildList buildList;
  bool buildListRead = false;
  CallbackList<Scene*, LoadSceneMode> loaded;
  CallbackList<Scene*, Scene*> activeChanged;
  CallbackList<const std::string&, const std::string&> failed;
  // Only the front entry advances, so async loads finish in request order, and one held back by
  // allowSceneActivation holds up those behind it.
  std::deque<std::unique_ptr<AsyncLoad>> queue;
  size_t objectsPerFrame = 32;

  const BuildList& List() {
    if (!buildListRead) {
      buildListRead = true;
      if (Resources::Exists(BuildList::DEFAULT_PATH)) buildList = BuildList::Load();
    }
    return buildList;
  }

  bool Find(const std::string& nameOrPath, SceneTarget& out, std::string& cause) {
    const BuildList& list = List();
    int index = list.IndexOf(nameOrPath);
    if (index >= 0) {
      const BuildListEntry* e = list.At(index);
      out = {e->name, e->path, index};
      return true;
    }
    // Scenes outside the build list (asset bundles, tools) load by asset path.
    if (nameOrPath.size() > 5 && nameOrPath.compare(nameOrPath.size() - 5, 5, ".json") == 0 &&
        Resources::Exists(nameOrPath)) {
      out = {"", nameOrPath, -1};
      return true;
    }
    cause = "it is not in the build list and is no scene file below assets";
    Log::Error(TAG, "Scene '" + nameOrPath + "' couldn't be loaded because " + cause);
    return false;
  }

  bool Find(int buildIndex, SceneTarget& out, std::string& cause) {
    const BuildListEntry* e = List().At(buildIndex);
    if (!e) {
      cause = "the build list has " + std::to_string(List().size()) + " scenes";
      Log::Error(TAG, "Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: " + cause);
      return false;
    }
    out = {e->name, e->path, buildIndex};
    return true;
  }

  // Why the scene file of `path` could not be read, naming it by its asset path.
  static std::string WhyUnreadable(const std::string& path) {
    std::string why;
    if (!Resources::IsSafePath(path, &why)) return "the path " + path + " is refused: " + why;
    const std::string file = Paths::Join(Paths::AssetsFolder(), path);
    FileReadResult read = ReadRegularFile(file, Resources::MAX_TEXT_BYTES);
    if (read.ok()) return path + " leads outside the assets folder";
    why = read.error;
    const std::string quoted = "'" + file + "'";
    if (size_t at = why.find(quoted); at != std::string::npos) why.replace(at, quoted.size(), path);
    return why;
  }

  static bool ReadAndParse(const SceneTarget& t, SceneBuilder& builder, std::string& cause) {
    std::optional<std::string> text = Resources::LoadText(t.path);
    if (!text) {
      cause = WhyUnreadable(t.path);
      Log::Error(TAG, "Scene '" + Label(t) + "' couldn't be loaded: " + cause);
      return false;
    }
    if (builder.Parse(*text, t.path)) return true;
    cause = builder.Errors().empty() ? t.path + " is not a scene" : builder.Errors().back();
    Log::Error(TAG, "Scene '" + Label(t) + "' couldn't be loaded: " + cause);
    return false;
  }

  static std::string Label(const SceneTarget& t) { return t.name.empty() ? t.path : t.name; }

  // Subscribers hear of a failure at the end of the frame, as they would of a load.
  static void ReportFailure(const std::string& scene, const std::string& cause) {
    Engine* engine = &Engine::Current();
    engine->AtEndOfFrame([engine, scene, cause] { engine->System<SceneSystem>().failed.Invoke(scene, cause); });
  }

  static Scene* CreateLoadingScene(const SceneTarget& t, const SceneBuilder& builder) {
    Scene* scene = Engine::Current().CreateScene(t.name.empty() ? builder.Name() : t.name);
    scene->path = t.path;
    scene->buildIndex = t.buildIndex;
    scene->isLoaded = false;  // hidden from the scene queries until activated
    return scene;
  }

  // Scenes with isLoaded false are skipped, so a half-built async scene survives a Single load
  // that finishes before it.
  static void UnloadAllBut(Scene* keep) {
    Engine& e = Engine::Current();
    for (Scene* s : e.LoadedScenes())
      if (s != keep && s->isLoaded) e.UnloadScene(s);
  }

  // Built and waiting: make it a loaded scene, activate it whole, tell the subscribers.
  void Finish(Scene* scene, SceneBuilder& builder, LoadSceneMode mode) {
    Engine& e = Engine::Current();
    Scene* previous = e.ActiveScene();
    if (mode == LoadSceneMode::Single) {
      UnloadAllBut(scene);
      // The old active scene has just been unloaded, so subscribers get null instead of a pointer
      // to it.
      previous = nullptr;
    }
    // Set before Activate, so code that runs during activation can find this scene through the
    // queries and pass it to SetActiveScene.
    scene->isLoaded = true;
    // Active before activation, so objects that Awake makes land in the new scene.
    if (mode == LoadSceneMode::Single) e.SetActiveScene(scene);
    builder.Activate();
    Log::Info(TAG, "Loaded scene '" + scene->name + "' (" + ModeName(mode) + ", " +
                       std::to_string(builder.ObjectCount()) + " entries, " + std::to_string(builder.Errors().size()) +
                       " errors)");
    // An additive load leaves the active scene alone and so raises no change. In Single mode this
    // event comes before sceneLoaded.
    if (mode == LoadSceneMode::Single) activeChanged.Invoke(previous, scene);
    loaded.Invoke(scene, mode);
  }

  void LoadNow(const SceneTarget& t, LoadSceneMode mode) {
    SceneBuilder builder;
    std::string cause;
    if (!ReadAndParse(t, builder, cause)) {  // nothing unloaded
      failed.Invoke(Label(t), cause);
      return;
    }
    Scene* scene = CreateLoadingScene(t, builder);
    builder.BuildSome(scene, builder.ObjectCount());
    Finish(scene, builder, mode);
  }

  void OnFrameEnd() override {
    if (queue.empty()) return;
    AsyncLoad& a = *queue.front();
    switch (a.stage) {
      case AsyncLoad::Stage::Read:
        if (std::string cause; !ReadAndParse(a.target, a.builder, cause)) {
          auto op = a.op;
          const std::string label = Label(a.target);
          queue.pop_front();
          op->Complete(false, nullptr, cause);
          failed.Invoke(label, cause);
          return;
        }
        a.scene = CreateLoadingScene(a.target, a.builder);
        a.stage = AsyncLoad::Stage::Build;
        a.op->SetProgress(PARSED_PROGRESS);
        return;  // building starts next frame: reading counts as this frame's work
      case AsyncLoad::Stage::Build: {
        bool done = a.builder.BuildSome(a.scene, objectsPerFrame);
        size_t total = a.builder.ObjectCount();
        float share = total == 0 ? 1.0f : static_cast<float>(a.builder.BuiltCount()) / static_cast<float>(total);
        a.op->SetProgress(PARSED_PROGRESS + (BUILT_PROGRESS - PARSED_PROGRESS) * share);
        if (!done) return;
        a.stage = AsyncLoad::Stage::Ready;
        [[fallthrough]];
      }
      case AsyncLoad::Stage::Ready:
        if (!a.op->allowSceneActivation) return;
        a.stage = AsyncLoad::Stage::Activating;
        Engine::Current().AtEndOfFrame([this] { ActivateFront(); });
        return;
      case AsyncLoad::Stage::Activating:
        return;
    }
  }

  void ActivateFront() {
    if (queue.empty()) return;
    // The entry leaves the queue before Finish runs subscribers, which may queue new loads. The
    // local pointer keeps the builder alive until activation is over.
    std::unique_ptr<AsyncLoad> a = std::move(queue.front());
    queue.pop_front();
    Finish(a->scene, a->builder, a->mode);
    // Comes after Finish, so the operation's callbacks run after the sceneLoaded subscribers.
    a->op->Complete(true, a->scene);
  }
};

SceneSystem& System() { return Engine::Current().System<SceneSystem>(); }

std::shared_ptr<AsyncOperation> StartAsync(bool found, const SceneTarget& target, LoadSceneMode mode,
                                           const std::string& asked, const std::string& cause) {
  auto op = std::make_shared<AsyncOperation>();
  if (!found) {
    op->Complete(false, nullptr, cause);
    SceneSystem::ReportFailure(asked, cause);
    return op;
  }
  auto load = std::make_unique<SceneSystem::AsyncLoad>();
  load->op = op;
  load->target = target;
  load->mode = mode;
  System().queue.push_back(std::move(load));
  return op;
}

void QueueLoad(const SceneTarget& target, LoadSceneMode mode) {
  Engine* engine = &Engine::Current();
  // The target is captured by value after the lookup, so replacing the build list before the end
  // of the frame does not change this load.
  engine->AtEndOfFrame([engine, target, mode] { engine->System<SceneSystem>().LoadNow(target, mode); });
}

}  // namespace

// ---------------------------------------------------------------- AsyncOperation

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (!fn) return;
  // Complete runs the stored callbacks just once, so one added afterwards must be called here or
  // it would never run.
  if (done_) fn(*this);
  else completed_.push_back(std::move(fn));
}

void AsyncOperation::SetProgress(float value) {
  // Progress never goes back: after 0.5, a report of 0.3 is ignored.
  if (value > progress_) progress_ = value;
}

void AsyncOperation::Complete(bool ok, Scene* scene, std::string error) {
  if (done_) return;
  done_ = true;
  failed_ = !ok;
  if (!ok) error_ = error.empty() ? "the scene could not be loaded" : std::move(error);
  scene_ = scene;
  if (ok) progress_ = 1.0f;
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& fn : callbacks) fn(*this);
}

// ---------------------------------------------------------------- SceneManager

bool SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) {
  SceneTarget t;
  std::string cause;
  if (!System().Find(nameOrPath, t, cause)) {
    SceneSystem::ReportFailure(nameOrPath, cause);
    return false;
  }
  QueueLoad(t, mode);
  return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  SceneTarget t;
  std::string cause;
  if (!System().Find(buildIndex, t, cause)) {
    SceneSystem::ReportFailure("#" + std::to_string(buildIndex), cause);
    return false;
  }
  QueueLoad(t, mode);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath, LoadSceneMode mode) {
  SceneTarget t;
  std::string cause;
  bool found = System().Find(nameOrPath, t, cause);
  return StartAsync(found, t, mode, nameOrPath, cause);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  SceneTarget t;
  std::string cause;
  bool found = System().Find(buildIndex, t, cause);
  return StartAsync(found, t, mode, "#" + std::to_string(buildIndex), cause);
}

Scene* SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->isLoaded) {
    Log::Error(TAG, "SetActiveScene: the scene is not loaded");
    return false;
  }
  Engine& e = Engine::Current();
  Scene* previous = e.ActiveScene();
  // Choosing the scene that is already active succeeds without notifying subscribers.
  if (previous == scene) return true;
  e.SetActiveScene(scene);
  System().activeChanged.Invoke(previous, scene);
  return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (Scene* s : Engine::Current().LoadedScenes())
    if (s->isLoaded && s->name == name) return s;
  return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
  // Scenes loaded by path carry index -1, so without this check -1 would match one of them.
  if (buildIndex < 0) return nullptr;
  for (Scene* s : Engine::Current().LoadedScenes())
    if (s->isLoaded && s->buildIndex == buildIndex) return s;
  return nullptr;
}

// The index counts loaded scenes only, because i grows just when isLoaded holds. With A loaded, B
// loading and C loaded, index 1 gives C.
Scene* SceneManager::GetSceneAt(int index) {
  int i = 0;
  for (Scene* s : Engine::Current().LoadedScenes())
    if (s->isLoaded && i++ == index) return s;
  return nullptr;
}

int SceneManager::sceneCount() {
  int n = 0;
  for (Scene* s : Engine::Current().LoadedScenes()) n += s->isLoaded ? 1 : 0;
  return n;
}

int SceneManager::sceneCountInBuildSettings() { return System().List().size(); }

CallbackList<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return System().loaded; }
CallbackList<Scene*, Scene*>& SceneManager::activeSceneChanged() { return System().activeChanged; }
CallbackList<const std::string&, const std::string&>& SceneManager::sceneLoadFailed() { return System().failed; }

const BuildList& SceneManager::GetBuildList() { return System().List(); }

void SceneManager::SetBuildList(BuildList list) {
  SceneSystem& s = System();
  s.buildList = std::move(list);
  s.buildListRead = true;
}

// Zero becomes 1, so a build frame has a budget of at least one object. The value is read on each
// build frame, so it also affects a load in progress.
void SceneManager::SetAsyncObjectsPerFrame(size_t count) { System().objectsPerFrame = count == 0 ? 1 : count; }

}  // namespace engine
